/*
 * Follows a tunnel through connect_vpn, vpn_status and disconnect_vpn against the StandinTest
 * fixture, checking both the answers and the exact calls made. Status runs sc query
 * WireGuardTunnel$<name> and answers connected when RUNNING appears in standard output. That match
 * is case-sensitive, and the exit code and error output do not change it. Disconnect runs
 * wireguard.exe /uninstalltunnelservice <name> and leaves the config file behind. The tables pin
 * that names with blanks, line breaks or tabs stay one argument and match no other name, which sc
 * outputs count as connected, and the error texts when a tool cannot start or a name holds a NUL.
 */
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "standin_fixture.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using standin::Call;
using testing::ElementsAre;

class TunnelRoad : public standin::StandinTest {};

// Folds a result into one comparable text: the value, "<nothing>" for success without a value, or
// "error: " and the message.
std::string status_of(const veltaro::CommandResult& result) {
    if (!result.ok())
        return "error: " + result.error();
    return result.value().value_or("<nothing>");
}

// Status before any connect is disconnected, and another name never sees the connected one; the
// call list shows status asks sc while connect and disconnect use the tunnel tool, in call order.
TEST_F(TunnelRoad, StatusFollowsConnectAndDisconnect) {
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
    ASSERT_TRUE(veltaro::connect_vpn("[Interface]\n", "veltaro").ok());
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected");
    EXPECT_EQ(status_of(veltaro::vpn_status("other")), "disconnected");
    auto stopped = veltaro::disconnect_vpn("veltaro");
    ASSERT_TRUE(stopped.ok()) << stopped.error();
    EXPECT_FALSE(stopped.value().has_value());
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
    EXPECT_THAT(calls(), ElementsAre(Call{"sc", "query", "WireGuardTunnel$veltaro"},
                                     Call{"wireguard.exe", "/installtunnelservice", config_path()},
                                     Call{"sc", "query", "WireGuardTunnel$veltaro"},
                                     Call{"sc", "query", "WireGuardTunnel$other"},
                                     Call{"wireguard.exe", "/uninstalltunnelservice", "veltaro"},
                                     Call{"sc", "query", "WireGuardTunnel$veltaro"}));
}

// The service name WireGuardTunnel$vel taro, the config path and the bare name each reach their
// tool as one argument with the blank kept.
TEST_F(TunnelRoad, ANameWithABlankStaysOneArgumentEverywhere) {
    ASSERT_TRUE(veltaro::connect_vpn("x", "vel taro").ok());
    EXPECT_EQ(status_of(veltaro::vpn_status("vel taro")), "connected");
    ASSERT_TRUE(veltaro::disconnect_vpn("vel taro").ok());
    EXPECT_EQ(scratch::read_file(config_path("vel taro")), "x");
    EXPECT_THAT(calls(),
                ElementsAre(Call{"wireguard.exe", "/installtunnelservice", config_path("vel taro")},
                            Call{"sc", "query", "WireGuardTunnel$vel taro"},
                            Call{"wireguard.exe", "/uninstalltunnelservice", "vel taro"}));
}

// A removal the tool refuses leaves the tunnel up, so it is a failure with the install's wording.
TEST_F(TunnelRoad, DisconnectFailsWhenTheToolRefuses) {
    ASSERT_TRUE(veltaro::connect_vpn("[Interface]\n", "veltaro").ok());
    // Each refusing code, 255 included, leaves the tunnel connected and gives the same wording as
    // a refused install.
    for (const char* code : {"1", "5", "255"}) {
        control("uninstall-exit-code", code);
        EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")),
                  std::string("error: Tunnel tool exited with status exit code: ") + code +
                      ". Run the app with admin/root rights.");
        EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected") << code;
    }
    // With the code file gone the removal succeeds and, like connect, carries no value.
    scratch::fs::remove(records_ + "/uninstall-exit-code");
    EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")), "<nothing>");
    // Not installed: the stand-in exits 1, like the tool asked to remove a tunnel it lacks.
    EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")),
              "error: Tunnel tool exited with status exit code: 1. Run the app with admin/root "
              "rights.");
}

TEST_F(TunnelRoad, DisconnectOfAToolEndedBySignalFails) {
    // No connect comes first; the script's SIGKILL alone must give the signal wording.
    use_own_tool("wireguard.exe", "kill -KILL $$");
    EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")),
              "error: Tunnel tool exited with status killed by signal 9. Run the app with "
              "admin/root rights.");
}

TEST_F(TunnelRoad, DisconnectLeavesTheConfigFile) {
    ASSERT_TRUE(veltaro::connect_vpn("keep me", "veltaro").ok());
    ASSERT_TRUE(veltaro::disconnect_vpn("veltaro").ok());
    EXPECT_EQ(scratch::read_file(config_path()), "keep me");
}

// Any byte sequence is one tunnel name to the stand-ins, line breaks and tabs included: a name
// must never match another one, or a part of one.
struct NameCase {
    const char* label;
    // Names connected first, in order.
    std::vector<std::string> installed;
    // Each name to query and the status it must report.
    std::vector<std::pair<std::string, const char*>> statuses;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.label;
}

class OddNames : public TunnelRoad, public testing::WithParamInterface<NameCase> {};

TEST_P(OddNames, AreEachOneName) {
    for (const std::string& name : GetParam().installed) {
        auto connected = veltaro::connect_vpn("x", name);
        ASSERT_TRUE(connected.ok()) << connected.error();
    }
    for (const auto& [name, expected] : GetParam().statuses)
        EXPECT_EQ(status_of(veltaro::vpn_status(name)), expected) << testing::PrintToString(name);
}

// Rows where splitting on line breaks or matching part of a name would report connected: a second
// line reading RUNNING, a later line equal to an installed name, a trailing line break, a literal
// backslash-t against a real tab, and the empty name.
INSTANTIATE_TEST_SUITE_P(
    Table, OddNames,
    testing::Values(
        NameCase{"line_break_then_the_word", {"a"}, {{"a\nRUNNING", "disconnected"}}},
        NameCase{"line_break_then_an_installed_name",
                 {"veltaro"},
                 {{"other\nveltaro", "disconnected"}, {"veltaro", "connected"}}},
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

// Removing "a\nb" must leave "a" and "b" installed, which would not hold if the name were split at
// its line break.
TEST_F(TunnelRoad, DisconnectingANameWithALineBreakLeavesItsParts) {
    for (const char* name : {"a", "b", "a\nb"}) ASSERT_TRUE(veltaro::connect_vpn("x", name).ok());
    ASSERT_TRUE(veltaro::disconnect_vpn("a\nb").ok());
    EXPECT_EQ(status_of(veltaro::vpn_status("a\nb")), "disconnected");
    EXPECT_EQ(status_of(veltaro::vpn_status("a")), "connected");
    EXPECT_EQ(status_of(veltaro::vpn_status("b")), "connected");
}

// What sc prints on standard output, its exit code, and the status that must follow.
struct StatusCase {
    const char* label;
    const char* output;
    const char* exit_code;
    const char* expected;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.label;
}

class StatusAnswers : public TunnelRoad, public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusAnswers, LookOnlyForTheWordInTheOutput) {
    control("sc-output", GetParam().output);
    control("sc-exit-code", GetParam().exit_code);
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), GetParam().expected);
}

// Together the rows show a case-sensitive substring search over standard output: RUNNING inside
// NOTRUNNINGATALL counts, lower or mixed case does not, the exit code never matters, a word split
// over lines is not found, and invalid bytes before it do not stop the search.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusAnswers,
    testing::Values(
        StatusCase{"running_line", "SERVICE_NAME: x\n  STATE : 4  RUNNING\n", "0", "connected"},
        StatusCase{"running_with_failing_exit", "STATE : 4  RUNNING\n", "1", "connected"},
        StatusCase{"word_inside_a_longer_word", "NOTRUNNINGATALL", "0", "connected"},
        StatusCase{"lower_case_only", "state: running\n", "0", "disconnected"},
        StatusCase{"mixed_case", "Running", "0", "disconnected"},
        StatusCase{"empty", "", "0", "disconnected"},
        StatusCase{"empty_with_failing_exit", "", "36", "disconnected"},
        StatusCase{"stopped", "STATE : 1  STOPPED\n", "0", "disconnected"},
        StatusCase{"split_over_lines", "RUNN\nING", "0", "disconnected"},
        StatusCase{"after_invalid_utf8", "\xff\xfe\xc3 RUNNING", "0", "connected"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TunnelRoad, StatusIgnoresTheErrorOutput) {
    // RUNNING goes only to standard error while standard output says STOPPED, so the answer comes
    // from standard output alone.
    use_own_tool("sc", "echo RUNNING >&2; echo 'STATE : 1  STOPPED'; exit 0");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
}

TEST_F(TunnelRoad, StatusReadsLargeOutputOnBothStreams) {
    // 300000 zero bytes on each stream before RUNNING: the call must keep reading both until the
    // script ends, then still find the word after the zeros.
    use_own_tool("sc",
                 "/usr/bin/head -c 300000 /dev/zero >&2; /usr/bin/head -c 300000 /dev/zero; "
                 "echo RUNNING");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected");
}

TEST_F(TunnelRoad, StatusOfAToolKilledBeforeItsAnswerIsDisconnected) {
    // The shell dies before echo runs, so nothing is printed; for status the signal is no error,
    // just disconnected.
    use_own_tool("sc", "kill -KILL $$; echo RUNNING");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
}

struct StartFailure {
    const char* label;
    const char* setup;  // "no-tool" or "not-executable"
    const char* name;
    const char* disconnect_error;
    const char* status_error;
};

void PrintTo(const StartFailure& c, std::ostream* out) {
    *out << c.label;
}

class StartFailures : public TunnelRoad, public testing::WithParamInterface<StartFailure> {};

// Both commands must fail before any call is recorded; disconnect prefixes "Failed to stop tunnel:
// " while status gives the bare text, and neither adds the install hint.
TEST_P(StartFailures, GiveTheirText) {
    const auto& c = GetParam();
    if (std::string(c.setup) == "no-tool") {
        use_empty_path();
    } else if (std::string(c.setup) == "not-executable") {
        // Both tools become owner-read-only scripts, so either command fails to start.
        for (const char* tool : {"wireguard.exe", "sc"}) {
            use_own_tool(tool, "exit 0");
            scratch::fs::permissions(own_tools_ + "/" + tool, scratch::fs::perms::owner_read);
        }
    }
    // "nul" selects the 8-byte name with a NUL inside; any other value is used as the name itself.
    const std::string name = c.name == std::string("nul") ? std::string("vel\0taro", 8) : c.name;
    EXPECT_EQ(status_of(veltaro::disconnect_vpn(name)), c.disconnect_error);
    EXPECT_EQ(status_of(veltaro::vpn_status(name)), c.status_error);
    EXPECT_TRUE(calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartFailures,
    testing::Values(StartFailure{"no_tool_anywhere", "no-tool", "veltaro",
                                 "error: Failed to stop tunnel: program not found",
                                 "error: program not found"},
                    StartFailure{"tool_cannot_start", "not-executable", "veltaro",
                                 "error: Failed to stop tunnel: Permission denied (os error 13)",
                                 "error: Permission denied (os error 13)"},
                    StartFailure{"nul_in_name", "", "nul",
                                 "error: Failed to stop tunnel: nul byte found in provided data",
                                 "error: nul byte found in provided data"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
