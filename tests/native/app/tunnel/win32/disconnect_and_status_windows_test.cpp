/*
 * Tests on Windows how the tunnel status query and start failures behave when the sc.exe on the
 * tool path is the probe program, whose output, delay and reporting are steered by VELTARO_PROBE_*
 * environment variables. Each test writes its data files into the fixture's temporary directory,
 * sets the variables through ScopedEnv for the test's length, and checks the string status_of
 * takes from vpn_status. The shared StartFailures suite gets one Windows case, where the tools are
 * files that are not programs.
 */
#include <gmock/gmock.h>

#include "failure_tables.hpp"
#include "support/win32/windows_test_support.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using scratch::ScopedEnv;
using tunnel_failures::StartFailure;
using tunnel_failures::StartFailures;
using tunnel_failures::StartSetup;
using tunnel_failures::status_of;
using windows_test::os_error;

// The probe in the place of sc, told what to write by the test.
class StatusOnWindows : public standin::StandinTest {
  protected:
    // Installing the probe in the constructor means it is in place before any test body runs, so
    // every status query in this suite reaches it.
    StatusOnWindows() { use_probe_as("sc.exe"); }

    // Returns the written file's path so it can go straight in as a ScopedEnv value.
    std::string file(const std::string& name, const std::string& bytes) const {
        scratch::write_file(scratch::path_of(temp_ / name), bytes);
        return temp_ / name;
    }

    windows_test::ClearedProbeKnobs knobs_;
};

TEST_F(StatusOnWindows, StatusIgnoresTheErrorOutput) {
    // Standard error claims RUNNING while standard output says STOPPED; the "disconnected" result
    // shows the state comes from standard output alone.
    ScopedEnv err("VELTARO_PROBE_ERR_FILE", file("err", "RUNNING\r\n"));
    ScopedEnv out("VELTARO_PROBE_OUT_FILE", file("out", "STATE : 1  STOPPED\r\n"));
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "disconnected");
}

TEST_F(StatusOnWindows, StatusReadsLargeOutputOnBothStreams) {
    // 300000 bytes on each stream is far more than a pipe usually buffers, so the query has to
    // keep reading both streams while the probe writes.
    ScopedEnv err("VELTARO_PROBE_ERR_BYTES", "300000");
    ScopedEnv out_bytes("VELTARO_PROBE_OUT_BYTES", "300000");
    ScopedEnv out("VELTARO_PROBE_OUT_FILE", file("out", "RUNNING"));
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected");
}

// Past its deadline the query is killed, and says so.
TEST_F(StatusOnWindows, AQueryThatHangsEndsAtItsDeadline) {
    ScopedEnv out("VELTARO_PROBE_OUT_FILE", file("out", "RUNNING"));
    // A sleep of 1000000 ms lies far past the 10 second deadline named in the expected message.
    ScopedEnv sleep("VELTARO_PROBE_SLEEP_MS", "1000000");
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")),
              "error: sc did not finish within 10 seconds");
}

TEST_F(StatusOnWindows, TheQueryAsksTheServiceByItsWholeName) {
    // The report records the program, its arguments and what it read on standard input; reading
    // input is switched on so an empty "input" shows the query sends nothing.
    ScopedEnv report("VELTARO_PROBE_REPORT", temp_ / "report.json");
    ScopedEnv read_input("VELTARO_PROBE_READ_INPUT", "1");
    ASSERT_EQ(status_of(veltaro::vpn_status("vel taro")), "disconnected");
    const auto seen = windows_test::probe_report(scratch::path_of(temp_ / "report.json"));
    EXPECT_EQ(seen["program"], "sc");
    // The space in "vel taro" stays inside one argument, after the WireGuardTunnel$ prefix.
    EXPECT_EQ(seen["arguments"], nlohmann::json({"query", "WireGuardTunnel$vel taro"}));
    EXPECT_EQ(seen["input"], "");
}

// Both expected messages carry the system text for ERROR_BAD_EXE_FORMAT, and the lambda names the
// generated test after the case's label.
INSTANTIATE_TEST_SUITE_P(OnWindows, StartFailures,
                         testing::Values(StartFailure{
                             "tool_cannot_start", StartSetup::ToolsAreNotPrograms, "veltaro",
                             "error: Failed to stop tunnel: " + os_error(ERROR_BAD_EXE_FORMAT),
                             "error: " + os_error(ERROR_BAD_EXE_FORMAT)}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
