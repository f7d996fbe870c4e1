// Decoding the embedded page files on demand, and the whole answer for the page.
#include <benchmark/benchmark.h>

#include "assets/asset_store.hpp"
#include "context/configuration.hpp"
#include "host/asset_protocol.hpp"

namespace {

// Each run measures get_asset on the listed asset at index 0 to 3, the range given by DenseRange,
// and labels the run with its path.
void BM_GetAsset(benchmark::State& state) {
    const auto assets = veltaro::make_asset_provider(veltaro::embedded_asset_store());
    const auto listed = assets->list_assets();
    // The stored bytes show the embedded size, which the "stored" counter reports next to the
    // decoded size.
    const auto [path, stored] = listed.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(std::string(path));
    std::size_t decoded = 0;
    for (auto _ : state) {
        auto bytes = assets->get_asset(path);
        decoded = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    // Throughput counts the decoded size of the last iteration once per iteration; an absent asset
    // counts as 0 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded));
    state.counters["stored"] = static_cast<double>(stored.size());
    state.counters["decoded"] = static_cast<double>(decoded);
}
BENCHMARK(BM_GetAsset)->DenseRange(0, 3);

// The answer to "/index.html" from the app's own scheme, with the content security policy set as
// the app sets it.
void BM_AnswerForThePage(benchmark::State& state) {
    const auto assets = veltaro::make_asset_provider(veltaro::embedded_asset_store());
    shell::SecuritySettings security;
    security.contentSecurityPolicy = std::string(veltaro::kContentSecurityPolicy);
    const std::string origin = shell::asset_origin(shell::AssetOriginForm::OwnScheme);
    for (auto _ : state) {
        auto answer = shell::answer_asset_request(*assets, security, "/index.html", origin);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_AnswerForThePage);

}  // namespace
