/*
 * Checks the invoke key the shell draws: twenty characters, each from the Z85 alphabet, and two
 * builders made with defaults each draw a different key.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/builder.hpp"

namespace {

const std::string kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(InvokeKey, IsTwentyZ85Characters) {
    std::string key = shell::draw_invoke_key();
    ASSERT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of(kZ85Alphabet), std::string::npos);
}

TEST(InvokeKey, EveryBuilderDrawsItsOwn) {
    auto first = shell::Builder::with_defaults();
    auto second = shell::Builder::with_defaults();
    EXPECT_NE(first.invoke_key(), second.invoke_key());
}

}  // namespace
