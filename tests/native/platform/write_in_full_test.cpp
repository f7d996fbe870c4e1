/*
 * Checks write_in_full, which hands the rest of a buffer to a write step again and again until
 * every byte is taken. It ends with an error when a step takes zero bytes or fails. FakeWriter
 * stands in for the step and keeps both what was taken and how many calls were made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/write_in_full.hpp"

namespace {

// A writer that takes at most `limits[i]` bytes on its i-th call (the last limit repeats).
struct FakeWriter {
    explicit FakeWriter(std::vector<std::size_t> step_limits) : limits(std::move(step_limits)) {}

    std::vector<std::size_t> limits;
    std::string taken;
    int calls = 0;

    platform::WriteStep step() {
        return [this](std::string_view rest) -> platform::Result<std::size_t> {
            // The index is clamped to the last limit, so {3, 1, 100} gives 3, then 1, then 100 for
            // every later call; the list must hold at least one limit.
            std::size_t limit = limits[std::min<std::size_t>(calls, limits.size() - 1)];
            ++calls;
            std::size_t n = std::min(limit, rest.size());
            taken.append(rest.substr(0, n));
            return n;
        };
    }
};

// The calls take "abc", then "d", then the remaining six bytes, which fit under the limit of 100,
// so there are three calls in all.
TEST(WriteInFull, RepeatsShortWritesUntilAllIsTaken) {
    FakeWriter writer({3, 1, 100});
    auto written = platform::write_in_full("abcdefghij", writer.step());
    ASSERT_TRUE(written.ok()) << written.error_text();
    EXPECT_EQ(writer.taken, "abcdefghij");
    EXPECT_EQ(writer.calls, 3);
}

TEST(WriteInFull, NothingToWriteCallsNoWrite) {
    FakeWriter writer({0});
    ASSERT_TRUE(platform::write_in_full("", writer.step()).ok());
    EXPECT_EQ(writer.calls, 0);
}

// After "abcd", a step that takes zero bytes would never move forward, so the write stops with its
// own error instead of looping.
TEST(WriteInFull, AWriteOfZeroBytesEndsIt) {
    FakeWriter writer({4, 0});
    auto written = platform::write_in_full("abcdefghij", writer.step());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "failed to write whole buffer");
    EXPECT_EQ(writer.taken, "abcd");
}

// The step's error text comes back unchanged, and no second call is made after the failure.
TEST(WriteInFull, AFailedWritePassesItsTextOn) {
    int calls = 0;
    auto written = platform::write_in_full("abc", [&](std::string_view) {
        ++calls;
        return platform::Result<std::size_t>(
            platform::fail("No space left on device (os error 28)"));
    });
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "No space left on device (os error 28)");
    EXPECT_EQ(calls, 1);
}

}  // namespace
