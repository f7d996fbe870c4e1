/*
 * Checks the built-in window icon: its 64 by 64 RGBA size, a set of sample pixels with known
 * colours, and that every entry in kGreenPixels lies on the ring that on_ring describes.
 */
#include "context/default_window_icon.hpp"

#include <cstdint>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Rgba = std::tuple<int, int, int, int>;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kTeal{0, 128, 128, 255};
constexpr Rgba kGreen{0, 128, 0, 255};

Rgba pixel(std::uint32_t x, std::uint32_t y) {
    // Rows are kSize pixels wide at four bytes per pixel; for example, (32, 20) starts at (20·64 +
    // 32)·4 = 5248.
    const std::size_t at = (y * veltaro::icon::kSize + x) * 4;
    const auto& p = veltaro::icon::kPixels;
    return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

TEST(DefaultWindowIcon, Is64By64Rgba) {
    EXPECT_EQ(veltaro::icon::kSize, 64u);
    EXPECT_EQ(veltaro::icon::kPixels.size(), 16384u);
}

TEST(DefaultWindowIcon, ListedPixels) {
    struct Case {
        std::uint32_t x, y;
        Rgba expected;
    };
    const std::vector<Case> cases = {
        {0, 0, kBlack},   {63, 63, kBlack}, {32, 32, kBlack}, {32, 20, kTeal},
        {37, 54, kGreen}, {28, 40, kBlack}, {28, 24, kTeal},  {24, 28, kTeal},
        {40, 28, kGreen}, {24, 36, kGreen}, {11, 24, kGreen}, {32, 41, kGreen},
        {32, 23, kTeal},  {32, 24, kBlack}, {32, 10, kTeal},  {32, 9, kBlack},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixel(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(DefaultWindowIcon, GreenPixelsLieOnTheRing) {
    for (const auto& p : veltaro::icon::kGreenPixels) {
        EXPECT_TRUE(veltaro::icon::on_ring(p.x, p.y)) << "(" << p.x << ", " << p.y << ")";
    }
}

}  // namespace
