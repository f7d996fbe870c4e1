/*
 * Tests platform::run_program and run_program_captured on Windows against a probe program, which
 * takes its behaviour from VELTARO_PROBE_* environment variables and writes a JSON report of what
 * it saw. The Process fixture gives each test a temporary folder, sets PATH to the probe's folder
 * alone, and points the report into the temporary folder. Its ScopedEnv members put the
 * environment back when the test ends. A test sets knobs, runs the probe and then reads report().
 * Each run overwrites report.json, so a report must be read before the next run. Parameterised
 * suites cover argument quoting, exit codes, start failures and misbehaving tools.
 */
#include <gmock/gmock.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/process.hpp"
#include "start_failure_table.hpp"
#include "support/test_deadline.hpp"
#include "support/win32/windows_test_support.hpp"

namespace {

using scratch::path_of;
using scratch::ScopedEnv;
using start_failure_table::StartFailure;
using windows_test::os_error;
using windows_test::probe_report;

// Each test starts the probe from a PATH of its folder alone, and reads its report.
class Process : public testing::Test {
  protected:
    // probe_report gives JSON null when report.json is missing, so a probe that never started
    // reads as null rather than throwing.
    nlohmann::json report() const { return probe_report(temp_.path() / "report.json"); }
    // Writes the bytes to a file in the temporary folder and returns its path, for knobs that tell
    // the probe to copy a file to one of its streams.
    std::string file(const std::string& name, const std::string& bytes) const {
        scratch::write_file(temp_.path() / name, bytes);
        return temp_ / name;
    }

    // Members are built in declaration order, so temp_ exists before report_ uses its path. They
    // are destroyed in reverse order, so the environment is put back before the folder goes.
    scratch::TempFolder temp_;
    windows_test::ClearedProbeKnobs knobs_;
    // With PATH holding only the probe's folder, the name "probe" can only resolve to probe.exe
    // there.
    ScopedEnv path_{"PATH", windows_test::probe_folder()};
    ScopedEnv report_{"VELTARO_PROBE_REPORT", temp_ / "report.json"};
};

class Arguments : public Process, public testing::WithParamInterface<std::string> {};

// Through the command line and back through the C run time's parsing of it.
TEST_P(Arguments, ReachTheProgramUnchanged) {
    const std::vector<std::string> arguments = {"before", GetParam(), "after"};
    auto status = platform::run_program("probe", arguments, test_deadline::kGenerous);
    ASSERT_TRUE(status.ok()) << status.error_text();
    EXPECT_EQ(report()["arguments"], nlohmann::json(arguments));
}

// Covers empty and blank arguments, tabs, quotes, runs of backslashes before and away from quotes,
// and shell characters that must arrive literally rather than expanded. It also covers text beyond
// ASCII, including a character that needs a UTF-16 surrogate pair.
INSTANTIATE_TEST_SUITE_P(HardCases, Arguments,
                         testing::Values("", " ", "  ", "a b", "\t", "a\tb", "\"", "\"\"", "a\"b",
                                         "\"a b\"", "\\", "\\\\", "a\\", "a\\\\", "a\\b", "a\\\\b",
                                         "a\\\"b", "a\\\\\"b", "\\\"", "a b\\", "a b\\\\",
                                         "a b\\\"", "C:\\Program Files\\WireGuard\\",
                                         "C:\\Users\\A B\\AppData\\Roaming\\Veltaro\\veltaro.conf",
                                         "*", "?", "%PATH%", "^&|<>()", "line\nbreak",
                                         "\u00fcn\u00efc\u00f8d\u00e9 \u65e5\u672c", "\U0001F600"));

// The report's "program" is the name the probe was given as its first argument. Both functions
// must pass the name as written, not the path that lookup resolved.
TEST_F(Process, TheProgramSeesItsNameAsGivenNotThePathFound) {
    ASSERT_TRUE(platform::run_program("probe", {}, test_deadline::kGenerous).ok());
    EXPECT_EQ(report()["program"], "probe");
    ASSERT_TRUE(platform::run_program_captured("probe.exe", {}, test_deadline::kGenerous).ok());
    EXPECT_EQ(report()["program"], "probe.exe");
}

class ExitCodes : public Process, public testing::WithParamInterface<std::uint32_t> {};

// Exit codes of 256 or above would read as 0 if cut to a byte. Codes with the top bit set, up to
// 0xffffffff, must come back as unsigned values, still of kind Exited.
TEST_P(ExitCodes, AreTheWhole32Bits) {
    ScopedEnv code("VELTARO_PROBE_EXIT", std::to_string(GetParam()));
    auto status = platform::run_program("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(status.ok()) << status.error_text();
    EXPECT_EQ(status.value().kind, platform::ExitStatus::Kind::Exited);
    EXPECT_EQ(status.value().code, GetParam());
    // The captured path must report the same code as the plain one.
    auto captured = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(captured.ok()) << captured.error_text();
    EXPECT_EQ(captured.value().status.code, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Codes, ExitCodes,
                         testing::Values(0u, 1u, 42u, 256u, 1060u, 0x7fffffffu, 0xC0000005u,
                                         0xffffffffu));

// Non-ASCII text in both the variable's value and the folder name checks that the environment and
// current folder reach the probe unchanged.
TEST_F(Process, InheritsTheEnvironmentAndTheCurrentFolder) {
    ScopedEnv marker("VELTARO_PROBE_MARKER", "inherited \u00e9 value");
    const std::string folder = temp_ / "w\u00f6rk place";
    scratch::fs::create_directory(path_of(folder));
    scratch::ScopedCurrentFolder here(path_of(folder));
    ASSERT_TRUE(platform::run_program("probe", {}, test_deadline::kGenerous).ok());
    EXPECT_EQ(report()["marker"], "inherited \u00e9 value");
    EXPECT_EQ(report()["folder"], folder);
}

TEST_F(Process, AToolRunsWithThisProgramsOwnStandardStreams) {
    ScopedEnv out_bytes("VELTARO_PROBE_OUT_BYTES", "3");
    ScopedEnv err_bytes("VELTARO_PROBE_ERR_BYTES", "2");
    const scratch::fs::path out = temp_.path() / "out", err = temp_.path() / "err";
    SECURITY_ATTRIBUTES plain{sizeof plain, nullptr, FALSE};  // the layer makes its own copies
    HANDLE out_file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &plain,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE err_file = CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &plain,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE old_out = GetStdHandle(STD_OUTPUT_HANDLE), old_err = GetStdHandle(STD_ERROR_HANDLE);
    // The standard handles are swapped so the probe's output lands in files. They are restored
    // before any assertion, so a failing ASSERT cannot leave the test framework writing into these
    // files.
    SetStdHandle(STD_OUTPUT_HANDLE, out_file);
    SetStdHandle(STD_ERROR_HANDLE, err_file);
    auto status = platform::run_program("probe", {}, test_deadline::kGenerous);
    SetStdHandle(STD_OUTPUT_HANDLE, old_out);
    SetStdHandle(STD_ERROR_HANDLE, old_err);
    CloseHandle(out_file);
    CloseHandle(err_file);
    ASSERT_TRUE(status.ok()) << status.error_text();
    EXPECT_EQ(scratch::read_file(out), "ooo");
    EXPECT_EQ(scratch::read_file(err), "ee");
}

// Of this process's inheritable handles a tool gets only its standard streams, whoever made the
// others; the probe reports whether the handle it is told of leads to a file in its process.
TEST_F(Process, AToolInheritsNoHandleButItsStandardStreams) {
    // A handle is a number in one process's own table. The probe is told this number and reports
    // whether the same number names a file in its table, giving null when it does not.
    const scratch::fs::path held = temp_.path() / "held";
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE file = CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ScopedEnv handle("VELTARO_PROBE_HANDLE",
                     std::to_string(reinterpret_cast<std::uintptr_t>(file)));
    auto status = platform::run_program("probe", {}, test_deadline::kGenerous);
    // Read now, because the captured run below overwrites report.json.
    const auto plain = report();
    auto captured = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    // Closed only after both runs, so the handle stays inheritable throughout.
    CloseHandle(file);
    ASSERT_TRUE(status.ok()) << status.error_text();
    ASSERT_TRUE(captured.ok()) << captured.error_text();
    EXPECT_EQ(plain["handle_file"], nullptr);
    EXPECT_EQ(report()["handle_file"], nullptr);
}

class StartFailures : public Process, public testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailures, EndBeforeAnythingRuns) {
    // A file by that name which the system cannot start, first on PATH.
    scratch::write_file(temp_.path() / "not-a-program.exe", "not a program");
    // The temporary folder comes first on PATH, so "not-a-program" resolves to the fake .exe
    // before the probe's folder is searched.
    ScopedEnv path("PATH", scratch::text(temp_.path()) + ";" + windows_test::probe_folder());
    start_failure_table::expect_refused(GetParam());
    // Every row must be refused before the probe runs, so no report may exist.
    EXPECT_FALSE(scratch::fs::exists(temp_.path() / "report.json"));
}

INSTANTIATE_TEST_SUITE_P(Everywhere, StartFailures,
                         testing::ValuesIn(start_failure_table::everywhere()),
                         [](const auto& info) { return std::string(info.param.label); });

// Adds a row for a file that exists but is not an executable image, expecting the system's
// ERROR_BAD_EXE_FORMAT text.
INSTANTIATE_TEST_SUITE_P(OnWindows, StartFailures,
                         testing::Values(StartFailure{
                             "not_a_program", "not-a-program", {}, os_error(ERROR_BAD_EXE_FORMAT)}),
                         [](const auto& info) { return std::string(info.param.label); });

// The probe reads its standard input to the end. Input from the null device ends at once, so the
// run cannot wait on this process's console or pipes.
TEST_F(Process, CapturesBothOutputsApartWithInputFromTheNullDevice) {
    ScopedEnv read_input("VELTARO_PROBE_READ_INPUT", "1");
    // The probe copies each file's contents to the stream that knob names.
    ScopedEnv out("VELTARO_PROBE_OUT_FILE", file("out", "out:"));
    ScopedEnv err("VELTARO_PROBE_ERR_FILE", file("err", "err"));
    ScopedEnv code("VELTARO_PROBE_EXIT", "3");
    auto run = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(run.ok()) << run.error_text();
    EXPECT_EQ(run.value().standardOutput, "out:");
    EXPECT_EQ(run.value().standardError, "err");
    // A nonzero exit code still comes back with the captured output, not as a failure.
    EXPECT_EQ(run.value().status.code, 3u);
    EXPECT_EQ(report()["input"], "");
}

TEST_F(Process, ReadsAMebibyteOnEachStreamWithoutStallingAndKeepsTheirStart) {
    // More than a pipe holds on each stream, error output first: a reader that drained one
    // stream before the other would wait forever. Of each, the first bytes are kept.
    ScopedEnv err("VELTARO_PROBE_ERR_BYTES", "1048576");
    ScopedEnv out("VELTARO_PROBE_OUT_BYTES", "1048576");
    auto run = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(run.ok()) << run.error_text();
    // Only the first kCapturedBytesKept bytes of each stream are kept. The rest must still be
    // drained, or the probe would block on a full pipe.
    EXPECT_EQ(run.value().standardError, std::string(platform::kCapturedBytesKept, 'e'));
    EXPECT_EQ(run.value().standardOutput, std::string(platform::kCapturedBytesKept, 'o'));
    EXPECT_TRUE(run.value().status.success());
}

TEST_F(Process, KeepsBinaryOutputAsItCame) {
    // The explicit length is needed because the embedded NUL would otherwise end the string. The
    // CR LF checks that no text-mode translation happens.
    const std::string bytes("a\0b\xff\r\nRUNNING\n", 15);
    ScopedEnv out("VELTARO_PROBE_OUT_FILE", file("out", bytes));
    auto run = platform::run_program_captured("probe", {}, test_deadline::kGenerous);
    ASSERT_TRUE(run.ok()) << run.error_text();
    EXPECT_EQ(run.value().standardOutput, bytes);
}

// Five runs in a row write 0 to 4 bytes each. Each run must see only its own output, which shows
// that no pipe or buffer from an earlier run carries data over.
TEST_F(Process, RunsOneAfterAnotherWithoutLeftovers) {
    for (int i = 0; i < 5; ++i) {
        ScopedEnv out("VELTARO_PROBE_OUT_BYTES", std::to_string(i));
        auto run =
            platform::run_program_captured("probe", {std::to_string(i)}, test_deadline::kGenerous);
        ASSERT_TRUE(run.ok()) << run.error_text();
        EXPECT_EQ(run.value().standardOutput, std::string(i, 'o'));
        EXPECT_EQ(run.value().standardError, "");
    }
}

// A tool that misbehaves, and how the run must end all the same. The probe plays it.
struct HostileTool {
    const char* label;
    std::vector<std::pair<std::string, std::string>> knobs;  // VELTARO_PROBE_* and values
    // Passed as the run's deadline.
    std::chrono::seconds deadline;
    std::optional<platform::RunFailure> failure;  // else the run succeeds with `output`
    std::string text;                             // the failure's text, or the output kept
    bool withOwnStreamsToo = true;                // also with this process's streams
};

// Lets the test framework print a row by its label.
void PrintTo(const HostileTool& c, std::ostream* out) {
    *out << c.label;
}

// The peak working set of this process so far, in bytes.
long long peak_memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    // The return value is not checked. The counters start zeroed, so a failed call yields 0.
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long long>(counters.PeakWorkingSetSize);
}

class HostileTools : public Process, public testing::WithParamInterface<HostileTool> {
  protected:
    // The child a row's tool left holding its pipes goes with the tool's run.
    void expect_child_gone() const {
        // The probe writes its child's process id to this file when the CHILD knob is set. No file
        // means the row made no child.
        auto id = scratch::read_file(temp_.path() / "child");
        if (!id)
            return;
        // SYNCHRONIZE access is enough to wait on the process. An open that fails is taken to mean
        // the child has already exited.
        HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(*id)));
        if (child == nullptr)
            return;  // gone already
        // Allows the child up to 60 seconds to end.
        EXPECT_EQ(WaitForSingleObject(child, 60000), WAIT_OBJECT_0) << "left running: " << *id;
        CloseHandle(child);
    }
};

TEST_P(HostileTools, EndTheRunAsTheyShould) {
    const HostileTool& c = GetParam();
    std::vector<std::unique_ptr<ScopedEnv>> knobs;
    for (const auto& [name, value] : c.knobs) {
        // The placeholder becomes this test's child file, since the temporary folder is only known
        // at run time.
        const std::string text = value == "<child-file>" ? temp_ / "child" : value;
        // The knobs stay set for both runs below and are put back when the vector is destroyed at
        // the end of the test.
        knobs.push_back(std::make_unique<ScopedEnv>("VELTARO_PROBE_" + name, text));
    }
    // Peak working set is a high-water mark, so its rise over the run bounds what the run held at
    // most.
    const long long peak_before = peak_memory();
    auto run = platform::run_program_captured("probe", {}, c.deadline);
    if (c.failure) {
        ASSERT_FALSE(run.ok());
        EXPECT_EQ(run.failure().kind, *c.failure);
        EXPECT_EQ(run.error_text(), c.text);
    } else {
        ASSERT_TRUE(run.ok()) << run.error_text();
        EXPECT_EQ(run.value().standardOutput, c.text);
    }
    // Whatever the tool printed, far less than its flood stays with us. (A quarter of a
    // gibibyte is flood enough: pipes under Wine are slow.)
    EXPECT_LT(peak_memory() - peak_before, 64ll << 20);
    // Checked after each run, because each run can leave its own child.
    expect_child_gone();
    // The flood row skips the plain run, which would write its output to this process's own
    // streams.
    if (!c.withOwnStreamsToo)
        return;
    auto plain = platform::run_program("probe", {}, c.deadline);
    // The plain run must fail exactly when the captured one did, and with the same kind.
    ASSERT_EQ(plain.ok(), !c.failure) << (plain.ok() ? "" : plain.error_text());
    if (c.failure) {
        EXPECT_EQ(plain.failure().kind, *c.failure);
    }
    expect_child_gone();
}

// For "hangs", a 1 second deadline against a 1,000,000 ms sleep must end in TimedOut. For the
// flood, 268435456 bytes (256 MiB) must leave only the first kCapturedBytesKept 'o's, with memory
// growth under 64 MiB.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileTools,
    testing::Values(HostileTool{"hangs",
                                {{"SLEEP_MS", "1000000"}},
                                std::chrono::seconds(1),
                                platform::RunFailure::TimedOut,
                                "probe did not finish within 1 second"},
                    // Ends at once, its child holding the pipes open: reading stops with the tool's
                    // end, long before the deadline, and the child goes with the tool's job.
                    HostileTool{"leaves_a_child_holding_the_pipes",
                                {{"CHILD", "<child-file>"}, {"OUT_BYTES", "2"}},
                                std::chrono::seconds(100),
                                std::nullopt,
                                "oo"},
                    HostileTool{"floods_a_quarter_gibibyte",
                                {{"OUT_BYTES", "268435456"}, {"ERR_BYTES", "1000000"}},
                                std::chrono::seconds(300),
                                std::nullopt,
                                std::string(platform::kCapturedBytesKept, 'o'),
                                false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
