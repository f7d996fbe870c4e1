/*
 * Checks the text platform::exit_status_text gives for each kind of end, and which statuses
 * platform::ExitStatus::success() accepts. Each table row is a StatusCase; PrintTo and the name
 * generator both build the row's label from its expected text.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "platform/process.hpp"

namespace {

using Kind = platform::ExitStatus::Kind;

struct StatusCase {
    Kind kind;
    std::uint32_t code;
    const char* expected;
};

// Shows a failing row by its expected text rather than as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.expected;
}

class ExitStatusText : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusText, ReadsAsExpected) {
    const auto& c = GetParam();
    EXPECT_EQ(platform::exit_status_text({c.kind, c.code}), c.expected);
}

// The rows cover the boundary where the format changes: codes up to 0x7fffffff print in decimal,
// and codes from 0x80000000 print as lowercase hex.
INSTANTIATE_TEST_SUITE_P(
    Codes, ExitStatusText,
    testing::Values(StatusCase{Kind::Exited, 0, "exit code: 0"},
                    StatusCase{Kind::Exited, 1, "exit code: 1"},
                    StatusCase{Kind::Exited, 255, "exit code: 255"},
                    StatusCase{Kind::Exited, 0x7fffffff, "exit code: 2147483647"},
                    StatusCase{Kind::Exited, 0x80000000, "exit code: 0x80000000"},
                    StatusCase{Kind::Exited, 0xC0000005, "exit code: 0xc0000005"},
                    StatusCase{Kind::Exited, 0xffffffff, "exit code: 0xffffffff"},
                    StatusCase{Kind::KilledBySignal, 9, "killed by signal 9"},
                    StatusCase{Kind::KilledBySignal, 15, "killed by signal 15"}),
    [](const auto& info) {
        // Builds a test name from the expected text with every non-alphanumeric character turned
        // into '_', so "exit code: 0" becomes "exit_code__0".
        std::string name = info.param.expected;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

// A KilledBySignal status with code 0 is still no success; only the Exited kind can succeed.
TEST(ExitStatus, OnlyExitCodeZeroIsSuccess) {
    EXPECT_TRUE((platform::ExitStatus{Kind::Exited, 0}.success()));
    EXPECT_FALSE((platform::ExitStatus{Kind::Exited, 1}.success()));
    EXPECT_FALSE((platform::ExitStatus{Kind::KilledBySignal, 0}.success()));
}

}  // namespace
