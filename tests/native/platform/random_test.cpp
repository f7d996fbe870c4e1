/*
 * Checks platform::fill_random and random_hex: a large buffer is filled to its end, and two draws
 * differ. Hex output has two lowercase digits per byte, and empty requests succeed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/random.hpp"

namespace {

TEST(Random, FillsTheWholeBuffer) {
    // The end of the buffer filled too: 64 zero bytes from the generator are a 1 in 2^512 chance.
    std::vector<std::uint8_t> buffer(1 << 20, 0);
    ASSERT_TRUE(platform::fill_random(buffer).ok());
    // The buffer starts as zeros, so if the fill stopped short, these last 64 bytes would still
    // all be zero.
    const auto tail = std::vector<std::uint8_t>(buffer.end() - 64, buffer.end());
    EXPECT_TRUE(std::any_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b != 0; }));
}

TEST(Random, TwoDrawsDiffer) {
    std::array<std::uint8_t, 16> first{}, second{};
    ASSERT_TRUE(platform::fill_random(first).ok());
    ASSERT_TRUE(platform::fill_random(second).ok());
    // Two independent 16-byte draws are equal only with a 1 in 2^128 chance.
    EXPECT_NE(first, second);
}

TEST(RandomHex, IsTwoLowerCaseHexDigitsPerByteAndNewEachTime) {
    auto first = platform::random_hex(8);
    auto second = platform::random_hex(8);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.value().size(), 16u);
    EXPECT_EQ(first.value().find_first_not_of("0123456789abcdef"), std::string::npos)
        << first.value();
    EXPECT_NE(first.value(), second.value());
    // Zero bytes give an empty string rather than a failure.
    EXPECT_EQ(platform::random_hex(0).value(), "");
}

TEST(Random, AnEmptyBufferIsFilledAtOnce) {
    EXPECT_TRUE(platform::fill_random({}).ok());
}

}  // namespace
