// The permission catalogue's construction and the cost of one gate decision.
#include <benchmark/benchmark.h>

#include "bridge/command_bridge.hpp"
#include "bridge/command_gate.hpp"
#include "context/build_app_context.hpp"
#include "context/permission_data.hpp"

namespace {

constexpr shell::CallerInfo kOwnPage{"main", "main", "app://localhost/index.html"};

// The handler and the answer run at once, so that a message's whole cost is measured.
void run_here(std::function<void()> task) {
    task();
}

void BM_BuildCommandPermissions(benchmark::State& state) {
    for (auto _ : state) {
        shell::CommandPermissionTable table = veltaro::build_command_permissions();
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_BuildCommandPermissions);

// The whole context, of which the catalogue is the largest part; the asset tables are not read.
void BM_BuildAppContext(benchmark::State& state) {
    for (auto _ : state) {
        shell::AppContext context = veltaro::build_app_context(veltaro::AssetStore{});
        benchmark::DoNotOptimize(context);
    }
}
BENCHMARK(BM_BuildAppContext);

void BM_GateDecision(benchmark::State& state, std::string_view command) {
    shell::CommandPermissionTable table = veltaro::build_command_permissions();
    for (auto _ : state) {
        shell::GateDecision decision =
            shell::decide_command(table.grants, command, kOwnPage, /*local_page=*/true);
        benchmark::DoNotOptimize(decision);
    }
}
BENCHMARK_CAPTURE(BM_GateDecision, own_command, std::string_view("vpn_status"));
BENCHMARK_CAPTURE(BM_GateDecision, refused_built_in, std::string_view("plugin:window|set_title"));

// One whole message: parse, key, gate, dispatch to a handler and the answer script.
void BM_BridgeMessage(benchmark::State& state) {
    shell::CommandPermissionTable table = veltaro::build_command_permissions();
    const std::string key = "0123456789abcdeABCDE";
    shell::CommandBridge bridge(key,
                                [](shell::CommandCall call) {
                                    call.responder.resolve("connected");
                                    return true;
                                },
                                table, "app://localhost", {run_here, run_here});
    const std::string message =
        "{\"id\":1,\"key\":\"" + key + "\",\"cmd\":\"vpn_status\",\"args\":{\"name\":\"veltaro\"}}";
    const shell::CallerInfo caller{"main", "main", "app://localhost/index.html"};
    std::size_t answered = 0;
    shell::ScriptSink evaluate = [&](const std::string& script) { answered += script.size(); };
    for (auto _ : state) bridge.on_message(message, caller, evaluate);
    benchmark::DoNotOptimize(answered);
}
BENCHMARK(BM_BridgeMessage);

}  // namespace
