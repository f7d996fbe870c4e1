#include <gtest/gtest.h>

#include "common/system_error.hpp"
#include "support/win32/windows_test_support.hpp"

namespace {

class SystemErrorText : public testing::TestWithParam<DWORD> {};

TEST_P(SystemErrorText, IsTheMessageWithoutItsLineBreakThenTheCode) {
    const DWORD code = GetParam();
    const std::string text = platform::system_error_text(static_cast<int>(code));
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    ASSERT_TRUE(text.ends_with(suffix)) << text;
    const std::string message = text.substr(0, text.size() - suffix.size());
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(std::string(" \t\r\n").find(message.back()), std::string::npos) << text;
    EXPECT_EQ(text, windows_test::os_error(code));
}

// The errors the tunnel commands meet: file not found, path not found, access denied, sharing
// violation, already exists, not a program, a folder name that is not valid.
INSTANTIATE_TEST_SUITE_P(Codes, SystemErrorText,
                         testing::Values(2u, 3u, 5u, 32u, 183u, 193u, 267u));

TEST(SystemErrorText, ACodeWithoutAMessageStillNamesTheCode) {
    // The customer bit: no system message has such a code.
    const int code = 0x20001234;
    EXPECT_EQ(platform::system_error_text(code),
              "Unknown error " + std::to_string(code) + " (os error " + std::to_string(code) + ")");
}

TEST(SystemErrorText, TheLastErrorIsTheCallingThreadsLastError) {
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(platform::last_system_error_text(), windows_test::os_error(ERROR_ACCESS_DENIED));
}

}  // namespace
