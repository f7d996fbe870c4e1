#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/perfect_hash.hpp"
#include "platform/result.hpp"

namespace embed {

struct ChosenTable {
    std::uint64_t key = 0;
    std::vector<veltaro::Displacement> displacements;
};

// A key and one displacement pair under which every path lands on its own position in the
// list, so that the table keeps the given order. One pair suffices for a handful of paths.
[[nodiscard]] platform::Result<ChosenTable> choose_table(std::span<const std::string> paths);

}  // namespace embed
