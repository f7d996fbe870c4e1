// Which outcome a captured run reports when its reads or its wait fail.
#include "platform/captured_run_result.hpp"

#include <gtest/gtest.h>

namespace {

using platform::ExitStatus;
using platform::Result;

TEST(CapturedRunResult, AFailedReadCountsBeforeAFailedWait) {
    struct Case {
        const char* name;
        std::optional<std::string> readFailure;
        Result<ExitStatus> status;
        const char* error;
    };
    const Case cases[] = {
        {"both fail", "read failed", platform::fail("wait failed"), "read failed"},
        {"the read fails", "read failed", ExitStatus{}, "read failed"},
        {"the wait fails", std::nullopt, platform::fail("wait failed"), "wait failed"},
    };
    for (const Case& c : cases) {
        auto result = platform::captured_run_result({}, c.readFailure, c.status);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
    }
}

TEST(CapturedRunResult, AWholeRunKeepsItsTextsAndTakesTheStatus) {
    platform::CapturedRun read;
    read.standardOutput = "out";
    read.standardError = "err";
    auto result =
        platform::captured_run_result(read, std::nullopt, ExitStatus{ExitStatus::Kind::exited, 3});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value().standardOutput, "out");
    EXPECT_EQ(result.value().standardError, "err");
    EXPECT_EQ(result.value().status.kind, ExitStatus::Kind::exited);
    EXPECT_EQ(result.value().status.code, 3u);
}

}  // namespace
