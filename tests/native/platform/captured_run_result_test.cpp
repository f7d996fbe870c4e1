// Which outcome a captured run reports when its reads or its wait fail, and what it keeps.
#include "common/captured_run_result.hpp"

#include <gtest/gtest.h>

namespace {

using platform::ExitStatus;
using platform::RunError;
using platform::RunFailure;
using platform::RunResult;

// The rows give the order of precedence. A TimedOut status outranks a read failure, a read failure
// outranks a failed wait, and a failed wait alone reports its own text. Only the deadline row
// keeps the TimedOut kind; the others are all ResultUnknown.
TEST(CapturedRunResult, ADeadlineCountsFirstThenAFailedReadThenAFailedWait) {
    const RunError timed_out{RunFailure::TimedOut, "sc did not finish within 1 second"};
    const RunError wait_failed{RunFailure::ResultUnknown, "wait failed"};
    struct Case {
        const char* name;
        std::optional<std::string> readFailure;
        RunResult<ExitStatus> status;
        RunFailure kind;
        const char* error;
    };
    const Case cases[] = {
        {"both fail", "read failed", wait_failed, RunFailure::ResultUnknown, "read failed"},
        {"the read fails", "read failed", ExitStatus{}, RunFailure::ResultUnknown, "read failed"},
        {"the wait fails", std::nullopt, wait_failed, RunFailure::ResultUnknown, "wait failed"},
        {"deadline and a failed read", "read failed", timed_out, RunFailure::TimedOut,
         "sc did not finish within 1 second"},
    };
    for (const Case& c : cases) {
        // The captured texts are passed empty, since only the failures decide these results.
        auto result = platform::captured_run_result({}, c.readFailure, c.status);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error_text(), c.error) << c.name;
        EXPECT_EQ(result.failure().kind, c.kind) << c.name;
    }
}

// With no read failure and a status present, the result holds the read texts and the status. A
// nonzero exit code such as 3 is a value here, not a failure.
TEST(CapturedRunResult, AWholeRunKeepsItsTextsAndTakesTheStatus) {
    platform::CapturedRun read;
    read.standardOutput = "out";
    read.standardError = "err";
    auto result =
        platform::captured_run_result(read, std::nullopt, ExitStatus{ExitStatus::Kind::Exited, 3});
    ASSERT_TRUE(result) << result.error_text();
    EXPECT_EQ(result.value().standardOutput, "out");
    EXPECT_EQ(result.value().standardError, "err");
    EXPECT_EQ(result.value().status.kind, ExitStatus::Kind::Exited);
    EXPECT_EQ(result.value().status.code, 3u);
}

TEST(KeepBounded, KeepsTheFirstBytesUpToTheBoundAndDropsTheRest) {
    const std::size_t bound = platform::kCapturedBytesKept;
    std::string text;
    // Filling to bound - 1 leaves room for one byte. The "bcd" call therefore keeps only "b", and
    // the "e" call adds nothing once the bound is reached.
    platform::keep_bounded(text, std::string(bound - 1, 'a').data(), bound - 1);
    platform::keep_bounded(text, "bcd", 3);
    platform::keep_bounded(text, "e", 1);
    EXPECT_EQ(text, std::string(bound - 1, 'a') + "b");
}

}  // namespace
