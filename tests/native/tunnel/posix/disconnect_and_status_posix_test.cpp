/*
 * Checks on POSIX how vpn_status reads the sc tool that each test supplies as a shell script: only
 * standard output decides, output on both streams is read through to its end, and a tool killed
 * before it answers means disconnected. The shared start-failure table is run once, for a tool
 * that cannot start.
 */
#include <gmock/gmock.h>

#include "../failure_tables.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using tunnel_failures::StartFailure;
using tunnel_failures::StartFailures;
using tunnel_failures::status_of;

class StatusOnPosix : public standin::StandinTest {};

TEST_F(StatusOnPosix, StatusIgnoresTheErrorOutput) {
    use_own_tool("sc", "echo RUNNING >&2; echo 'STATE : 1  STOPPED'; exit 0");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
}

TEST_F(StatusOnPosix, StatusReadsLargeOutputOnBothStreams) {
    // 300000 zero bytes go to each stream before the answer; "connected" means the trailing
    // RUNNING was still reached.
    use_own_tool("sc",
                 "/usr/bin/head -c 300000 /dev/zero >&2; /usr/bin/head -c 300000 /dev/zero; "
                 "echo RUNNING");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected");
}

TEST_F(StatusOnPosix, StatusOfAToolKilledBeforeItsAnswerIsDisconnected) {
    use_own_tool("sc", "kill -KILL $$; echo RUNNING");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
}

INSTANTIATE_TEST_SUITE_P(OnPosix, StartFailures,
                         testing::Values(StartFailure{
                             "tool_cannot_start", "tool-not-a-program", "veltaro",
                             "error: Failed to stop tunnel: Permission denied (os error 13)",
                             "error: Permission denied (os error 13)"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
