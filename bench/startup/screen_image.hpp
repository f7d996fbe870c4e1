#pragma once
// What is on the X screen, as plain RGB pixels.
#include <cstdint>
#include <span>

namespace bench {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A view of one grabbed screen: rows of 32-bit pixels with the visual's channel shifts.
struct ScreenImage {
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels from one row to the next
    std::span<const std::uint32_t> pixels;
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;

    Rgb at(int x, int y) const {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * stride + x];
        return {static_cast<std::uint8_t>(pixel >> redShift),
                static_cast<std::uint8_t>(pixel >> greenShift),
                static_cast<std::uint8_t>(pixel >> blueShift)};
    }
};

}  // namespace bench
