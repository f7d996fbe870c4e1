#pragma once
// The program's icon picture: a teal ring on black with a few green pixels on its edges.
// One definition, used for the default window icon and for the icon files.
#include <array>
#include <cstddef>
#include <cstdint>

namespace veltaro::icon {

inline constexpr std::uint32_t kSize = 64;
inline constexpr std::uint32_t kBytesPerPixel = 4;  // red, green, blue, alpha

struct Rgb {
    std::uint8_t red, green, blue;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kGreen{0, 128, 0};

struct Point {
    std::uint32_t x, y;
};

// Pixels of the ring that lie just outside the band of squared distances from the centre.
inline constexpr Point kRingExtras[] = {
    {24, 28}, {24, 36}, {28, 24}, {36, 24}, {40, 28}, {37, 54},
};

// Ring pixels drawn green instead of teal.
inline constexpr Point kGreenPixels[] = {
    {11, 24}, {11, 40}, {13, 20}, {20, 13}, {24, 11}, {40, 11}, {44, 13}, {51, 20},
    {53, 24}, {37, 54}, {24, 36}, {36, 24}, {40, 28}, {32, 41}, {41, 32},
};

inline constexpr std::uint32_t kCentre = 32;
inline constexpr std::uint32_t kRingInner = 81;   // smallest squared distance on the ring
inline constexpr std::uint32_t kRingOuter = 505;  // largest squared distance on the ring

template <std::size_t N>
constexpr bool contains(const Point (&points)[N], std::uint32_t x, std::uint32_t y) {
    for (const Point& p : points) {
        if (p.x == x && p.y == y) {
            return true;
        }
    }
    return false;
}

constexpr bool on_ring(std::uint32_t x, std::uint32_t y) {
    const auto dx = static_cast<std::int32_t>(x) - static_cast<std::int32_t>(kCentre);
    const auto dy = static_cast<std::int32_t>(y) - static_cast<std::int32_t>(kCentre);
    const auto d = static_cast<std::uint32_t>(dx * dx + dy * dy);
    return (d >= kRingInner && d <= kRingOuter) || contains(kRingExtras, x, y);
}

constexpr Rgb colour_at(std::uint32_t x, std::uint32_t y) {
    if (!on_ring(x, y)) {
        return kBlack;
    }
    return contains(kGreenPixels, x, y) ? kGreen : kTeal;
}

using Pixels = std::array<std::uint8_t, kSize * kSize * kBytesPerPixel>;

// RGBA, rows from top to bottom, fully opaque.
constexpr Pixels make_pixels() {
    Pixels pixels{};
    std::size_t at = 0;
    for (std::uint32_t y = 0; y < kSize; ++y) {
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const Rgb colour = colour_at(x, y);
            pixels[at++] = colour.red;
            pixels[at++] = colour.green;
            pixels[at++] = colour.blue;
            pixels[at++] = 255;
        }
    }
    return pixels;
}

// Computed by the compiler; the program refers to these bytes in place.
inline constexpr Pixels kPixels = make_pixels();

}  // namespace veltaro::icon
