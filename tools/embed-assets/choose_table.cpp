/*
 * Finds a hash key and one displacement pair that place each path at the slot equal to its list
 * index. Keys come from mixing successive counters from a fixed start. For each key, all count ×
 * count pairs are tried, and the first that places every path wins.
 */
#include "choose_table.hpp"

#include <set>
#include <string_view>

namespace embed {
namespace {

constexpr std::uint64_t kFirstKey = 0x5645'4c54'4152'4f31ULL;
constexpr std::uint32_t kKeyAttempts = 1u << 20;

bool every_path_on_its_own_slot(std::span<const std::string> paths, std::uint64_t key,
                                std::span<const veltaro::Displacement> displacements) {
    const auto count = static_cast<std::uint32_t>(paths.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        // The first path that lands off its own index ends the check.
        if (veltaro::candidate_slot(veltaro::hash_text(key, paths[i]), displacements, count) != i) {
            return false;
        }
    }
    return true;
}

}  // namespace

platform::Result<ChosenTable> choose_table(std::span<const std::string> paths) {
    if (paths.empty()) {
        return platform::fail("a table needs at least one path");
    }
    // Identical paths would reach the same slot and never two indexes, so they fail here rather
    // than after the whole search.
    const std::set<std::string_view> distinct(paths.begin(), paths.end());
    if (distinct.size() != paths.size()) {
        return platform::fail("a path is listed twice");
    }
    const auto count = static_cast<std::uint32_t>(paths.size());
    // Only the pair's numbers modulo the entry count matter, so those are all there is to try.
    for (std::uint32_t attempt = 0; attempt < kKeyAttempts; ++attempt) {
        const std::uint64_t key = veltaro::mix64(kFirstKey + attempt);
        for (std::uint32_t p = 0; p < count; ++p) {
            for (std::uint32_t q = 0; q < count; ++q) {
                const veltaro::Displacement pair{p, q};
                if (every_path_on_its_own_slot(paths, key, {&pair, 1})) {
                    return ChosenTable{key, {pair}};
                }
            }
        }
    }
    // Reached only after 2^20 keys have been tried; with 3 paths, that is 9 pairs for each key.
    return platform::fail("no perfect-hash key found for " + std::to_string(count) + " paths");
}

}  // namespace embed
