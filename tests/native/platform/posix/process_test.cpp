#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/process.hpp"
#include "start_failure_table.hpp"
#include "support/posix/scratch_posix.hpp"
#include "support/test_deadline.hpp"

namespace {

using Kind = platform::ExitStatus::Kind;
using start_failure_table::StartFailure;

// Each test finds its tools in a folder of its own, and only there.
class Process : public testing::Test {
  protected:
    void tool(const std::string& name, const std::string& body) {
        scratch::write_script(temp_ / name, body);
    }
    std::string recorded() { return scratch::read_file(temp_ / "args").value_or("<none>"); }

    scratch::TempFolder temp_;
    scratch::ScopedEnv path_{"PATH", temp_.path().string()};
    scratch::ScopedEnv shellPath_{"VELTARO_TEST_SCRATCH", temp_.path().string()};
};

// Writes its own name and each argument, each ended by a line break.
const char kRecordArguments[] =
    R"(for a in "$0" "$@"; do /usr/bin/printf '%s\n' "$a"; done > "$VELTARO_TEST_SCRATCH/args")";

TEST_F(Process, PassesEachArgumentUnchanged) {
    tool("probe", kRecordArguments);
    auto status = platform::run_program(
        "probe", {"", "a b", "\"q\"", "back\\slash\\", "*", "$HOME"}, test_deadline::kGenerous);
    ASSERT_TRUE(status.ok()) << status.error_text();
    EXPECT_TRUE(status.value().success());
    EXPECT_EQ(recorded(), temp_ / "probe" + "\n\na b\n\"q\"\nback\\slash\\\n*\n$HOME\n");
}

struct EndCase {
    const char* label;
    const char* body;
    Kind kind;
    std::uint32_t code;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.label;
}

class Ends : public Process, public testing::WithParamInterface<EndCase> {};

TEST_P(Ends, AreReportedByKindAndCode) {
    tool("probe", GetParam().body);
    auto status = platform::run_program("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(status.ok()) << status.error_text();
    EXPECT_EQ(status.value().kind, GetParam().kind);
    EXPECT_EQ(status.value().code, GetParam().code);
    EXPECT_FALSE(status.value().success());
}

INSTANTIATE_TEST_SUITE_P(Cases, Ends,
                         testing::Values(EndCase{"exit_code", "exit 42", Kind::Exited, 42},
                                         EndCase{"killing_signal", "kill -KILL $$",
                                                 Kind::KilledBySignal, 9}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Process, InheritsTheEnvironment) {
    scratch::ScopedEnv marker("VELTARO_TEST_MARKER", "inherited value");
    tool("probe", R"(/usr/bin/printf '%s' "$VELTARO_TEST_MARKER" > "$VELTARO_TEST_SCRATCH/args")");
    ASSERT_TRUE(platform::run_program("probe", {}, test_deadline::kGenerous).ok());
    EXPECT_EQ(recorded(), "inherited value");
}

class StartFailures : public Process, public testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailures, EndBeforeAnythingRuns) {
    tool("probe", kRecordArguments);
    scratch::write_file(temp_ / "plain-file", "not a program");
    start_failure_table::expect_refused(GetParam());
    EXPECT_EQ(recorded(), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Everywhere, StartFailures,
                         testing::ValuesIn(start_failure_table::everywhere()),
                         [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(OnPosix, StartFailures,
                         // The lookup passes by a file that cannot be run, as a shell does.
                         testing::Values(StartFailure{
                             "not_executable", "plain-file", {}, "program not found"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Process, CapturesBothOutputsApartWithInputFromTheNullDevice) {
    tool("probe", "/usr/bin/printf 'out:'; /usr/bin/cat; /usr/bin/printf 'err' >&2; exit 3");
    auto run = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(run.ok()) << run.error_text();
    EXPECT_EQ(run.value().standardOutput, "out:");
    EXPECT_EQ(run.value().standardError, "err");
    EXPECT_EQ(run.value().status.code, 3u);
}

TEST_F(Process, ReadsLargeOutputsOnBothStreamsWithoutStallingAndKeepsTheirStart) {
    // More than a pipe holds on each stream, error output first: a reader that drained one
    // stream before the other would wait forever. Of each, the first bytes are kept.
    tool("probe",
         "/usr/bin/head -c 1000000 /dev/zero | /usr/bin/tr '\\0' e >&2; "
         "/usr/bin/head -c 700000 /dev/zero | /usr/bin/tr '\\0' o");
    auto run = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(run.ok()) << run.error_text();
    EXPECT_EQ(run.value().standardError, std::string(platform::kCapturedBytesKept, 'e'));
    EXPECT_EQ(run.value().standardOutput, std::string(platform::kCapturedBytesKept, 'o'));
    EXPECT_TRUE(run.value().status.success());
}

TEST_F(Process, KeepsBinaryOutputAsItCame) {
    tool("probe", R"(/usr/bin/printf 'a\000b\377RUNNING')");
    auto run = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(run.ok()) << run.error_text();
    EXPECT_EQ(run.value().standardOutput, std::string("a\0b\xffRUNNING", 11));
}

// Lists the descriptors it was started with, one number a line, leaving out the one it reads
// the list through.
const char kListDescriptors[] =
    R"(exec /usr/bin/perl -e 'opendir(my $d, "/proc/self/fd") or die;)"
    R"( for (sort { $a <=> $b } grep { /^\d+$/ } readdir($d)) {)"
    R"( print "$_\n" unless readlink("/proc/self/fd/$_") eq "/proc/$$/fd" }')";

// Descriptors this process holds open without close-on-exec, as libraries leave them.
class InheritableDescriptors {
  public:
    explicit InheritableDescriptors(const std::string& file) {
        file_ = open(file.c_str(), O_RDONLY | O_CREAT, 0600);
        if (file_ < 0 || pipe(pipe_) != 0)
            throw std::runtime_error("cannot open the inheritable descriptors");
    }
    ~InheritableDescriptors() {
        close(file_);
        close(pipe_[0]);
        close(pipe_[1]);
    }
    InheritableDescriptors(const InheritableDescriptors&) = delete;
    InheritableDescriptors& operator=(const InheritableDescriptors&) = delete;

  private:
    int file_ = -1;
    int pipe_[2] = {-1, -1};
};

TEST_F(Process, AToolGetsItsThreeStandardStreamsAndNothingElse) {
    InheritableDescriptors open_here(temp_ / "held-open");
    tool("probe", std::string(kListDescriptors) + R"( > "$VELTARO_TEST_SCRATCH/args")");
    auto status = platform::run_program("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(status.ok()) << status.error_text();
    EXPECT_TRUE(status.value().success());
    EXPECT_EQ(recorded(), "0\n1\n2\n");

    tool("probe", kListDescriptors);
    auto run = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(run.ok()) << run.error_text();
    EXPECT_EQ(run.value().standardOutput, "0\n1\n2\n");
    EXPECT_EQ(run.value().standardError, "");
}

namespace hostile {

using platform::RunFailure;

// A tool that misbehaves, and how the run must end all the same.
struct HostileTool {
    const char* label;
    const char* body;
    std::chrono::seconds deadline;
    std::optional<RunFailure> failure;  // else the run succeeds with `output`
    std::string text;                   // the failure's text, or the output kept
    bool childSignalIgnored = false;    // as a parent that set SIGCHLD to SIG_IGN leaves it
    bool withOwnStreamsToo = true;      // also run with this process's streams (not a flood)
};

void PrintTo(const HostileTool& c, std::ostream* out) {
    *out << c.label;
}

// Whatever a row's tool leaves running writes its process number to "left", one a line.
// Gone, or a zombie about to be reaped by whoever inherited it: it runs no more.
bool is_gone(pid_t pid) {
    auto stat = scratch::read_file("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    const auto state = stat->find(") ");
    return state != std::string::npos && (*stat)[state + 2] == 'Z';
}

// A killed process ends when the system next runs it: a moment, even on a busy machine.
bool has_ended(pid_t pid) {
    for (int attempt = 0; attempt < 1000 && !is_gone(pid); ++attempt) usleep(10000);
    return is_gone(pid);
}

class SignalIgnored {
  public:
    explicit SignalIgnored(bool ignored) : old_(signal(SIGCHLD, ignored ? SIG_IGN : SIG_DFL)) {}
    ~SignalIgnored() { signal(SIGCHLD, old_); }
    SignalIgnored(const SignalIgnored&) = delete;
    SignalIgnored& operator=(const SignalIgnored&) = delete;

  private:
    sighandler_t old_;
};

class HostileTools : public Process, public testing::WithParamInterface<HostileTool> {
  protected:
    // Each run must leave nothing of the tool behind.
    void expect_nothing_left() {
        std::istringstream left(scratch::read_file(temp_ / "left").value_or(""));
        for (pid_t pid; left >> pid;) EXPECT_TRUE(has_ended(pid)) << "left running: " << pid;
    }
};

TEST_P(HostileTools, EndTheRunAsTheyShould) {
    const HostileTool& c = GetParam();
    tool("probe", c.body);
    SignalIgnored child_signal(c.childSignalIgnored);
    auto run = platform::run_program_captured("probe", {}, c.deadline);
    if (c.failure) {
        ASSERT_FALSE(run.ok()) << run.value().standardOutput;
        EXPECT_EQ(run.failure().kind, *c.failure);
        EXPECT_EQ(run.error_text(), c.text);
    } else {
        ASSERT_TRUE(run.ok()) << run.error_text();
        EXPECT_EQ(run.value().standardOutput, c.text);
    }
    expect_nothing_left();
    if (!c.withOwnStreamsToo)
        return;
    // The same tool with this process's own streams, whose output nobody reads here.
    auto plain = platform::run_program("probe", {}, c.deadline);
    ASSERT_EQ(plain.ok(), !c.failure) << (plain.ok() ? "" : plain.error_text());
    if (c.failure) {
        EXPECT_EQ(plain.failure().kind, *c.failure);
    }
    expect_nothing_left();
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileTools,
    testing::Values(
        HostileTool{"hangs", "/bin/sleep 1000 & echo $! >> \"$VELTARO_TEST_SCRATCH/left\"; wait",
                    std::chrono::seconds(1), RunFailure::TimedOut,
                    "probe did not finish within 1 second"},
        // Ends at once, its child holding the pipes open: reading stops with the tool's end,
        // long before the deadline, and the child goes with it.
        HostileTool{"leaves_a_child_holding_the_pipes",
                    "/bin/sleep 1000 & echo $! >> \"$VELTARO_TEST_SCRATCH/left\"",
                    std::chrono::seconds(100), std::nullopt, ""},
        // Closes its outputs and runs on: still bounded by the deadline.
        HostileTool{"closes_its_outputs_and_hangs", "exec >&- 2>&-; exec /bin/sleep 1000",
                    std::chrono::seconds(1), RunFailure::TimedOut,
                    "probe did not finish within 1 second"},
        HostileTool{"floods_both_streams",
                    "/usr/bin/head -c 16777216 /dev/zero >&2; /usr/bin/head -c 16777216 "
                    "/dev/zero | /usr/bin/tr '\\0' o",
                    std::chrono::seconds(100), std::nullopt,
                    std::string(platform::kCapturedBytesKept, 'o'), false, false},
        // Its end is taken by the system: it ran, and what it did is unknown.
        HostileTool{"reaped_by_someone_else", "exit 3", std::chrono::seconds(100),
                    RunFailure::ResultUnknown, "No child processes (os error 10)", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ChildSignal, IsBackAtItsDefaultAfterTheReset) {
    SignalIgnored ignored(true);
    platform::reset_child_signal();
    struct sigaction now {};
    sigaction(SIGCHLD, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace hostile

}  // namespace
