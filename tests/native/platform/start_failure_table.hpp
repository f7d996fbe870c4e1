#pragma once
// The programs that are refused before they start, whichever way they are run. The rows every
// system gives alike are here; each system's process test instantiates them beside its own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/process.hpp"
#include "support/test_deadline.hpp"

namespace start_failure_table {

struct StartFailure {
    const char* label;
    std::string name;
    std::vector<std::string> arguments;
    std::string expected;
};

inline void PrintTo(const StartFailure& c, std::ostream* out) {
    *out << c.label;
}

inline std::vector<StartFailure> everywhere() {
    return {
        StartFailure{"missing", "no-such-tool", {"x"}, "program not found"},
        StartFailure{"nul_in_argument",
                     "probe",
                     {"ok", std::string("a\0b", 3)},
                     "nul byte found in provided data"},
        // Refused before the lookup, which would find "probe" on PATH.
        StartFailure{
            "nul_in_name", std::string("probe\0", 6), {}, "nul byte found in provided data"},
    };
}

// Both ways of running the program refuse it with the row's text.
inline void expect_refused(const StartFailure& c) {
    auto status = platform::run_program(c.name, c.arguments, test_deadline::kGenerous);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error_text(), c.expected);
    auto captured = platform::run_program_captured(c.name, c.arguments, test_deadline::kGenerous);
    ASSERT_FALSE(captured.ok());
    EXPECT_EQ(captured.error_text(), c.expected);
}

}  // namespace start_failure_table
