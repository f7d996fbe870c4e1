#pragma once
#include <cstdint>
#include <span>

namespace shell {

// A picture in RGBA, rows from top to bottom. The pixels are referred to, not owned.
struct Image {
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace shell
