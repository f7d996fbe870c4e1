#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

#include "../scratch.hpp"
#include "../start_failure_table.hpp"
#include "platform/process.hpp"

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
    auto status =
        platform::run_program("probe", {"", "a b", "\"q\"", "back\\slash\\", "*", "$HOME"});
    ASSERT_TRUE(status.ok()) << status.error();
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
    auto status = platform::run_program("probe", {});
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(status.value().kind, GetParam().kind);
    EXPECT_EQ(status.value().code, GetParam().code);
    EXPECT_FALSE(status.value().success());
}

INSTANTIATE_TEST_SUITE_P(Cases, Ends,
                         testing::Values(EndCase{"exit_code", "exit 42", Kind::exited, 42},
                                         EndCase{"killing_signal", "kill -KILL $$",
                                                 Kind::killed_by_signal, 9}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Process, InheritsTheEnvironment) {
    scratch::ScopedEnv marker("VELTARO_TEST_MARKER", "inherited value");
    tool("probe", R"(/usr/bin/printf '%s' "$VELTARO_TEST_MARKER" > "$VELTARO_TEST_SCRATCH/args")");
    ASSERT_TRUE(platform::run_program("probe", {}).ok());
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

INSTANTIATE_TEST_SUITE_P(
    OnPosix, StartFailures,
    testing::Values(StartFailure{
        "not_executable", "plain-file", {}, "Permission denied (os error 13)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Process, CapturesBothOutputsApartWithInputFromTheNullDevice) {
    tool("probe", "/usr/bin/printf 'out:'; /usr/bin/cat; /usr/bin/printf 'err' >&2; exit 3");
    auto run = platform::run_program_captured("probe", {});
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value().standardOutput, "out:");
    EXPECT_EQ(run.value().standardError, "err");
    EXPECT_EQ(run.value().status.code, 3u);
}

TEST_F(Process, ReadsLargeOutputsOnBothStreamsWithoutStalling) {
    // More than a pipe holds on each stream, error output first: a reader that drained one
    // stream before the other would wait forever.
    tool("probe",
         "/usr/bin/head -c 1000000 /dev/zero | /usr/bin/tr '\\0' e >&2; "
         "/usr/bin/head -c 700000 /dev/zero | /usr/bin/tr '\\0' o");
    auto run = platform::run_program_captured("probe", {});
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value().standardError, std::string(1000000, 'e'));
    EXPECT_EQ(run.value().standardOutput, std::string(700000, 'o'));
    EXPECT_TRUE(run.value().status.success());
}

TEST_F(Process, KeepsBinaryOutputAsItCame) {
    tool("probe", R"(/usr/bin/printf 'a\000b\377RUNNING')");
    auto run = platform::run_program_captured("probe", {});
    ASSERT_TRUE(run.ok()) << run.error();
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
    auto status = platform::run_program("probe", {});
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_TRUE(status.value().success());
    EXPECT_EQ(recorded(), "0\n1\n2\n");

    tool("probe", kListDescriptors);
    auto run = platform::run_program_captured("probe", {});
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value().standardOutput, "0\n1\n2\n");
    EXPECT_EQ(run.value().standardError, "");
}

}  // namespace
