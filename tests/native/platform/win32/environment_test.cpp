/*
 * Tests platform::get_env on Windows. An absent variable comes back as nullopt and an empty one as
 * an empty string. Values of any length arrive as UTF-8, and unpaired UTF-16 surrogates become
 * U+FFFD. Names the system cannot hold read as absent. ScopedEnv sets or removes a variable and
 * restores its earlier state at scope end.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/environment.hpp"
#include "support/scratch.hpp"

namespace {

constexpr const char* kName = "VELTARO_TEST_VARIABLE";

TEST(Environment, AnAbsentVariableIsToldFromAnEmptyOne) {
    // Both a test-only name and APPDATA go through the absent case and the empty case.
    for (const char* name : {kName, "APPDATA"}) {
        {
            scratch::ScopedEnv absent(name, std::nullopt);
            EXPECT_EQ(platform::get_env(name), std::nullopt) << name;
        }
        {
            scratch::ScopedEnv empty(name, "");
            EXPECT_EQ(platform::get_env(name), std::optional<std::string>("")) << name;
        }
    }
}

TEST(Environment, ValuesComeAsUtf8WhateverTheirLength) {
    const std::string values[] = {
        "C:\\Users\\A B\\AppData\\Roaming", "Gr\u00fc\u00dfe \u65e5\u672c \U0001F600",
        std::string(30000, 'x') + "\u00e9",  // near the system's limit of 32767
    };
    for (const std::string& value : values) {
        scratch::ScopedEnv set(kName, value);
        EXPECT_EQ(platform::get_env(kName), value);
    }
}

TEST(Environment, AnUnpairedSurrogateBecomesTheReplacementCharacter) {
    // Removes the variable and restores its earlier state when the test ends, because the value is
    // then set directly through the wide-character API.
    scratch::ScopedEnv restore(kName, std::nullopt);
    // 0xD800 lacks its low half and 0xDC00 lacks its high half, so each becomes U+FFFD, while
    // 0xD83D 0xDE00 is a valid pair for U+1F600.
    const wchar_t value[] = {L'a', 0xD800, L'b', 0xDC00, 0xD83D, 0xDE00, L'\0'};
    ASSERT_TRUE(SetEnvironmentVariableW(L"VELTARO_TEST_VARIABLE", value));
    EXPECT_EQ(platform::get_env(kName), "a\uFFFDb\uFFFD\U0001F600");
}

TEST(Environment, NamesTheSystemCannotHoldAreAbsent) {
    EXPECT_EQ(platform::get_env(""), std::nullopt);
    // Here the six bytes hold a NUL after "PATH", and the name is reported absent instead of being
    // read as PATH.
    EXPECT_EQ(platform::get_env(std::string("PATH\0x", 6)), std::nullopt);
    // A name containing "=" cannot be held, so it is reported absent.
    EXPECT_EQ(platform::get_env("A=B"), std::nullopt);
}

}  // namespace
