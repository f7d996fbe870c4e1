#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.hpp"

namespace embed {

// One complete Brotli stream at the highest quality.
[[nodiscard]] platform::Result<std::vector<std::uint8_t>> brotli_encode(
    std::span<const std::uint8_t> bytes);

}  // namespace embed
