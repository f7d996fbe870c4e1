/*
 * Tests vpn_status and disconnect_vpn on POSIX, through own sc and wireguard.exe scripts. Status
 * reads only standard output and takes its word from the first bytes kept. It drains large output
 * on both streams and reads a tool killed before answering as disconnected, while a disconnect
 * whose tool is killed fails. Rows for installed names with line breaks or tabs show each name
 * stays one name, and a StartFailures row gives this system's texts.
 */
#include <gmock/gmock.h>

#include <string>

#include "failure_tables.hpp"
#include "name_table.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using tunnel_failures::StartFailure;
using tunnel_failures::StartFailures;
using tunnel_failures::StartSetup;
using tunnel_failures::status_of;
using tunnel_names::NameCase;
using tunnel_names::OddNames;

class StatusOnPosix : public standin::StandinTest {};

TEST_F(StatusOnPosix, StatusIgnoresTheErrorOutput) {
    // RUNNING goes to standard error and STOPPED to standard output. "disconnected" shows only
    // standard output is searched.
    use_own_tool("sc", "echo RUNNING >&2; echo 'STATE : 1  STOPPED'; exit 0");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
}

// The word is looked for in what is kept of the output: its first bytes.
TEST_F(StatusOnPosix, StatusReadsLargeOutputOnBothStreams) {
    // RUNNING comes first on standard output, within the kept bytes. 300000 bytes on each stream
    // is more than a pipe usually buffers, so both streams must be drained for the tool to end.
    use_own_tool("sc",
                 "echo RUNNING; /usr/bin/head -c 300000 /dev/zero >&2; "
                 "/usr/bin/head -c 300000 /dev/zero");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected");
}

TEST_F(StatusOnPosix, StatusOfAToolKilledBeforeItsAnswerIsDisconnected) {
    // Killed before it prints, so there is no word to find. The answer is disconnected, not an
    // error.
    use_own_tool("sc", "kill -KILL $$; echo RUNNING");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
}

TEST_F(StatusOnPosix, DisconnectOfAToolEndedBySignalFails) {
    use_own_tool("wireguard.exe", "kill -KILL $$");
    EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")),
              "error: Tunnel tool exited with status killed by signal 9. Run the app with "
              "admin/root rights.");
}

// Installed names that Windows cannot hold as a file's.
INSTANTIATE_TEST_SUITE_P(
    OnPosix, OddNames,
    testing::Values(
        NameCase{"installed_name_with_a_line_break",
                 {"a\nb"},
                 {{"a", "disconnected"}, {"b", "disconnected"}, {"a\nb", "connected"}}},
        NameCase{"trailing_line_break",
                 {"veltaro\n"},
                 {{"veltaro", "disconnected"}, {"veltaro\n", "connected"}}},
        NameCase{"tab_and_its_escape_differ",
                 {"a\tb"},
                 {{"a\\tb", "disconnected"}, {"a\tb", "connected"}}},
        NameCase{"empty_line_inside", {"x\n\ny"}, {{"", "disconnected"}, {"x\n\ny", "connected"}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StatusOnPosix, DisconnectingANameWithALineBreakLeavesItsParts) {
    for (const char* name : {"a", "b", "a\nb"}) install_by_hand(name);
    // Removing "a\nb" must not remove "a" or "b", which are parts of its text.
    ASSERT_TRUE(veltaro::disconnect_vpn("a\nb").ok());
    EXPECT_EQ(status_of(veltaro::vpn_status("a\nb")), "disconnected");
    EXPECT_EQ(status_of(veltaro::vpn_status("a")), "connected");
    EXPECT_EQ(status_of(veltaro::vpn_status("b")), "connected");
}

// Both tools are plain files that cannot run. The disconnect text carries the "Failed to stop
// tunnel: " prefix, and the status text is the bare system text.
INSTANTIATE_TEST_SUITE_P(OnPosix, StartFailures,
                         testing::Values(StartFailure{
                             "tools_cannot_be_run", StartSetup::ToolsAreNotPrograms, "veltaro",
                             "error: Failed to stop tunnel: program not found",
                             "error: program not found"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
