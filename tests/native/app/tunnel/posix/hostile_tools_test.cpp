// Tools that hang, leave children holding the pipes, flood their output, are reaped by someone
// else, or are shadowed by a file that cannot be run: each command still answers, with a text
// that says what happened, and the program's memory stays bounded.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>

#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "failure_tables.hpp"
#include "host/serial_worker.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using tunnel_failures::status_of;

class HostileTunnelTools;

struct HostileTool {
    const char* label;
    std::function<void(HostileTunnelTools&)> setup;
    std::function<veltaro::CommandResult()> command;
    std::string expected;
    bool childSignalIgnored = false;
};

void PrintTo(const HostileTool& c, std::ostream* out) {
    *out << c.label;
}

// The peak resident memory of this process so far, in bytes.
long long peak_resident_bytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

class HostileTunnelTools : public standin::StandinTest,
                           public testing::WithParamInterface<HostileTool> {
  public:
    using StandinTest::control;
    // Only this tool, in a folder of its own, before the stand-ins on PATH.
    void put_first(const std::string& name, const std::string& body) {
        use_own_tool(name, body);
        use_path(ownTools_ + ":" + VELTARO_STANDIN_TOOLS);
    }
    // A file of that name that cannot be run, before the stand-ins on PATH.
    void shadow_with_a_plain_file(const std::string& name) {
        use_not_a_program_as(name);
        use_path(ownTools_ + ":" + VELTARO_STANDIN_TOOLS);
    }
};

const char kInstalled[] = "veltaro\n";

TEST_P(HostileTunnelTools, StillGetAnAnswer) {
    const HostileTool& c = GetParam();
    c.setup(*this);
    const long long peak_before = peak_resident_bytes();
    veltaro::CommandResult result = veltaro::succeed();
    {
        const auto old = signal(SIGCHLD, c.childSignalIgnored ? SIG_IGN : SIG_DFL);
        result = c.command();
        signal(SIGCHLD, old);
    }
    EXPECT_EQ(status_of(result), c.expected);
    // Whatever the tool printed, far less than its flood stays with us.
    EXPECT_LT(peak_resident_bytes() - peak_before, 128ll << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileTunnelTools,
    testing::Values(
        HostileTool{"status_tool_hangs",
                    [](HostileTunnelTools& t) { t.put_first("sc", "exec /bin/sleep 1000"); },
                    [] { return veltaro::vpn_status("veltaro"); },
                    "error: sc did not finish within 10 seconds"},
        HostileTool{"status_tool_leaves_a_child_holding_the_pipes",
                    [](HostileTunnelTools& t) {
                        t.put_first("sc", "/bin/sleep 1000 & echo 'STATE : 4  RUNNING'");
                    },
                    [] { return veltaro::vpn_status("veltaro"); }, "connected"},
        HostileTool{"status_tool_floods_a_gibibyte",
                    [](HostileTunnelTools& t) {
                        t.put_first("sc",
                                    "echo 'STATE : 4  RUNNING'; "
                                    "/usr/bin/head -c 1073741824 /dev/zero");
                    },
                    [] { return veltaro::vpn_status("veltaro"); }, "connected"},
        HostileTool{"status_tool_reaped_by_someone_else",
                    [](HostileTunnelTools& t) { t.control("installed", kInstalled); },
                    [] { return veltaro::vpn_status("veltaro"); },
                    "error: The service-control tool ran, but its result is unknown (No child "
                    "processes (os error 10))",
                    true},
        // The tunnel is installed, but nobody can tell: never "could not start".
        HostileTool{"install_tool_reaped_by_someone_else", [](HostileTunnelTools&) {},
                    [] { return veltaro::connect_vpn("[Interface]\n", "veltaro"); },
                    "error: The WireGuard tool ran, but its result is unknown (No child "
                    "processes (os error 10))",
                    true},
        HostileTool{"removal_tool_reaped_by_someone_else",
                    [](HostileTunnelTools& t) { t.control("installed", kInstalled); },
                    [] { return veltaro::disconnect_vpn("veltaro"); },
                    "error: The WireGuard tool ran, but its result is unknown (No child "
                    "processes (os error 10))",
                    true},
        HostileTool{"install_tool_shadowed_by_a_plain_file",
                    [](HostileTunnelTools& t) { t.shadow_with_a_plain_file("wireguard.exe"); },
                    [] { return veltaro::connect_vpn("[Interface]\n", "veltaro"); }, "<nothing>"},
        HostileTool{"status_tool_shadowed_by_a_plain_file",
                    [](HostileTunnelTools& t) {
                        t.shadow_with_a_plain_file("sc");
                        t.control("installed", kInstalled);
                    },
                    [] { return veltaro::vpn_status("veltaro"); }, "connected"}),
    [](const auto& info) { return std::string(info.param.label); });

// The program's exit stops its command worker, which lets the running command end: with a
// status tool that never ends, that is the query's deadline, and the tool goes with it.
TEST_F(HostileTunnelTools, StoppingTheWorkerDuringAHangingQueryEndsAtTheDeadline) {
    const std::string started = temp_ / "query-started";
    put_first("sc", "echo $$ > '" + started + "'; /bin/sleep 1000");
    std::optional<veltaro::CommandResult> answer;
    {
        shell::SerialWorker worker;
        worker.post([&answer] { answer = veltaro::vpn_status("veltaro"); });
        while (!scratch::read_file(started).value_or("").ends_with("\n")) usleep(10000);
        worker.stop();
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(status_of(*answer), "error: sc did not finish within 10 seconds");
    const pid_t tool = std::stoi(*scratch::read_file(started));
    // Killed and reaped by the run: not even a zombie of it is left.
    EXPECT_NE(kill(tool, 0), 0) << "the tool outlived the worker";
}

class ReapedTool : public standin::StandinTest {};

// The tool a reaped run started did its work all the same.
TEST_F(ReapedTool, AnInstallWhoseEndWasTakenStillInstalled) {
    const auto old = signal(SIGCHLD, SIG_IGN);
    auto connected = veltaro::connect_vpn("[Interface]\n", "veltaro");
    signal(SIGCHLD, old);
    ASSERT_FALSE(connected.ok());
    EXPECT_EQ(status_of(veltaro::vpn_status("veltaro")), "connected");
}

}  // namespace
