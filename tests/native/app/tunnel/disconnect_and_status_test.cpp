#include <gmock/gmock.h>

#include <string>

#include "failure_tables.hpp"
#include "name_table.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using standin::Call;
using testing::ElementsAre;
using tunnel_failures::StartFailure;
using tunnel_failures::StartFailures;
using tunnel_failures::StartSetup;
using tunnel_failures::status_of;
using tunnel_names::NameCase;
using tunnel_names::OddNames;

class TunnelRoad : public standin::StandinTest {};

TEST_F(TunnelRoad, StatusFollowsConnectAndDisconnect) {
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
    ASSERT_TRUE(veltaro::connect_vpn("[Interface]\n", "veltaro").ok());
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected");
    EXPECT_EQ(status_of(veltaro::vpn_status("other")), "disconnected");
    auto stopped = veltaro::disconnect_vpn("veltaro");
    ASSERT_TRUE(stopped.ok()) << stopped.error_text();
    EXPECT_FALSE(stopped.value().has_value());
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
    // Each status asks sc once, a status for "other" asks about that name only, and the uninstall
    // gets the tunnel name, not the config path.
    EXPECT_THAT(calls(), ElementsAre(Call{"sc", "query", "WireGuardTunnel$veltaro"},
                                     Call{"wireguard.exe", "/installtunnelservice", config_path()},
                                     Call{"sc", "query", "WireGuardTunnel$veltaro"},
                                     Call{"sc", "query", "WireGuardTunnel$other"},
                                     Call{"wireguard.exe", "/uninstalltunnelservice", "veltaro"},
                                     Call{"sc", "query", "WireGuardTunnel$veltaro"}));
}

TEST_F(TunnelRoad, ANameWithABlankStaysOneArgumentEverywhere) {
    // The blank stays in the config path, the service name and the uninstall argument.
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
    for (const char* code : {"1", "5", "255"}) {
        // Each refusing exit code is reported in the install's wording, and the tunnel stays
        // connected afterward.
        control("uninstall-exit-code", code);
        EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")),
                  std::string("error: Tunnel tool exited with status exit code: ") + code +
                      ". Run the app with admin/root rights.");
        EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected") << code;
    }
    scratch::fs::remove(records_ + "/uninstall-exit-code");
    // With the control file gone, the removal succeeds and gives no value.
    EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")), "<nothing>");
    // Not installed: the stand-in exits 1, like the tool asked to remove a tunnel it lacks.
    EXPECT_EQ(status_of(veltaro::disconnect_vpn("veltaro")),
              "error: Tunnel tool exited with status exit code: 1. Run the app with admin/root "
              "rights.");
}

TEST_F(TunnelRoad, DisconnectLeavesTheConfigFile) {
    ASSERT_TRUE(veltaro::connect_vpn("keep me", "veltaro").ok());
    ASSERT_TRUE(veltaro::disconnect_vpn("veltaro").ok());
    // Disconnecting removes the service but leaves the config file in place.
    EXPECT_EQ(scratch::read_file(config_path()), "keep me");
}

// Names that every system can hold as a file's; the others are in posix/.
TEST_P(OddNames, AreEachOneName) {
    // installed lists the names marked as installed; statuses pairs each asked name with the
    // status it must give.
    for (const std::string& name : GetParam().installed) install_by_hand(name);
    for (const auto& [name, expected] : GetParam().statuses)
        EXPECT_EQ(status_of(veltaro::vpn_status(name)), expected) << testing::PrintToString(name);
}

INSTANTIATE_TEST_SUITE_P(
    Everywhere, OddNames,
    testing::Values(NameCase{"line_break_then_the_word", {"a"}, {{"a\nRUNNING", "disconnected"}}},
                    NameCase{"line_break_then_an_installed_name",
                             {"veltaro"},
                             {{"other\nveltaro", "disconnected"}, {"veltaro", "connected"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The stand-ins keep the installed names escaped as calls.log writes them, one a line: a name
// and its escape are two names.
TEST_F(TunnelRoad, TheInstalledRecordHoldsEachNameEscaped) {
    // The record holds a\nb with the backslash written out, meaning a line break, and x\\y,
    // meaning one backslash; a name and its escape are two different names.
    control("installed", "a\\nb\nx\\\\y\n");
    EXPECT_EQ(status_of(veltaro::vpn_status("a\nb")), "connected");
    EXPECT_EQ(status_of(veltaro::vpn_status("a\\nb")), "disconnected");
    EXPECT_EQ(status_of(veltaro::vpn_status("x\\y")), "connected");
    // Removing a\nb drops only its own line, leaving x\\y.
    ASSERT_EQ(status_of(veltaro::disconnect_vpn("a\nb")), "<nothing>");
    EXPECT_EQ(recorded("installed"), "x\\\\y\n");
    install_by_hand("veltaro");
    // A hand install appends the plain name after what is left, one name a line.
    EXPECT_EQ(recorded("installed"), "x\\\\y\nveltaro\n");
}

// One sc answer: the output text, the exit code, and the status it must give.
struct StatusCase {
    const char* label;
    const char* output;
    const char* exitCode;
    const char* expected;
};

// Parameters print as their label alone in failure messages.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.label;
}

class StatusAnswers : public TunnelRoad, public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusAnswers, LookOnlyForTheWordInTheOutput) {
    control("sc-output", GetParam().output);
    control("sc-exit-code", GetParam().exitCode);
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), GetParam().expected);
}

// Any upper-case RUNNING anywhere in the output counts as connected, whatever the exit code or the
// bytes before it; lower or mixed case, a split word or no output counts as disconnected.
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

// The rows with each system's own texts are in posix/ and win32/.
TEST_P(StartFailures, GiveTheirText) {
    const auto& c = GetParam();
    // The tool never starts in these cases, so no call is recorded; a disconnect puts "Failed to
    // stop tunnel:" before the reason, and a status gives the reason alone.
    prepare(c.setup);
    EXPECT_EQ(status_of(veltaro::disconnect_vpn(c.name)), c.disconnectError);
    EXPECT_EQ(status_of(veltaro::vpn_status(c.name)), c.statusError);
    EXPECT_TRUE(calls().empty());
}

// A name holding a NUL byte is refused with the NUL error before any tool runs.
INSTANTIATE_TEST_SUITE_P(
    Everywhere, StartFailures,
    testing::Values(StartFailure{"no_tool_anywhere", StartSetup::NoTool, "veltaro",
                                 "error: Failed to stop tunnel: program not found",
                                 "error: program not found"},
                    StartFailure{"nul_in_name", StartSetup::None, std::string("vel\0taro", 8),
                                 "error: Failed to stop tunnel: nul byte found in provided data",
                                 "error: nul byte found in provided data"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
