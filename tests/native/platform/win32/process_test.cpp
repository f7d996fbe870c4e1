#include <gmock/gmock.h>

#include <cstdint>

#include "../start_failure_table.hpp"
#include "platform/process.hpp"
#include "windows_test_support.hpp"

namespace {

using scratch::path_of;
using scratch::ScopedEnv;
using start_failure_table::StartFailure;
using windows_test::os_error;
using windows_test::probe_report;

// Each test starts the probe from a PATH of its folder alone, and reads its report.
class Process : public testing::Test {
  protected:
    nlohmann::json report() const { return probe_report(temp_.path() / "report.json"); }
    std::string file(const std::string& name, const std::string& bytes) const {
        scratch::write_file(temp_.path() / name, bytes);
        return temp_ / name;
    }

    scratch::TempFolder temp_;
    windows_test::ClearedProbeKnobs knobs_;
    ScopedEnv path_{"PATH", windows_test::probe_folder()};
    ScopedEnv report_{"VELTARO_PROBE_REPORT", temp_ / "report.json"};
};

class Arguments : public Process, public testing::WithParamInterface<std::string> {};

// Through the command line and back through the C run time's parsing of it.
TEST_P(Arguments, ReachTheProgramUnchanged) {
    const std::vector<std::string> arguments = {"before", GetParam(), "after"};
    auto status = platform::run_program("probe", arguments);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(report()["arguments"], nlohmann::json(arguments));
}

INSTANTIATE_TEST_SUITE_P(HardCases, Arguments,
                         testing::Values("", " ", "  ", "a b", "\t", "a\tb", "\"", "\"\"", "a\"b",
                                         "\"a b\"", "\\", "\\\\", "a\\", "a\\\\", "a\\b", "a\\\\b",
                                         "a\\\"b", "a\\\\\"b", "\\\"", "a b\\", "a b\\\\",
                                         "a b\\\"", "C:\\Program Files\\WireGuard\\",
                                         "C:\\Users\\A B\\AppData\\Roaming\\Veltaro\\veltaro.conf",
                                         "*", "?", "%PATH%", "^&|<>()", "line\nbreak",
                                         "\u00fcn\u00efc\u00f8d\u00e9 \u65e5\u672c", "\U0001F600"));

TEST_F(Process, TheProgramSeesItsNameAsGivenNotThePathFound) {
    ASSERT_TRUE(platform::run_program("probe", {}).ok());
    EXPECT_EQ(report()["program"], "probe");
    ASSERT_TRUE(platform::run_program_captured("probe.exe", {}).ok());
    EXPECT_EQ(report()["program"], "probe.exe");
}

class ExitCodes : public Process, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(ExitCodes, AreTheWhole32Bits) {
    ScopedEnv code("VELTARO_PROBE_EXIT", std::to_string(GetParam()));
    auto status = platform::run_program("probe", {});
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(status.value().kind, platform::ExitStatus::Kind::exited);
    EXPECT_EQ(status.value().code, GetParam());
    auto captured = platform::run_program_captured("probe", {});
    ASSERT_TRUE(captured.ok()) << captured.error();
    EXPECT_EQ(captured.value().status.code, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Codes, ExitCodes,
                         testing::Values(0u, 1u, 42u, 256u, 1060u, 0x7fffffffu, 0xC0000005u,
                                         0xffffffffu));

TEST_F(Process, InheritsTheEnvironmentAndTheCurrentFolder) {
    ScopedEnv marker("VELTARO_PROBE_MARKER", "inherited \u00e9 value");
    const std::string folder = temp_ / "w\u00f6rk place";
    scratch::fs::create_directory(path_of(folder));
    scratch::ScopedCurrentFolder here(path_of(folder));
    ASSERT_TRUE(platform::run_program("probe", {}).ok());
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
    SetStdHandle(STD_OUTPUT_HANDLE, out_file);
    SetStdHandle(STD_ERROR_HANDLE, err_file);
    auto status = platform::run_program("probe", {});
    SetStdHandle(STD_OUTPUT_HANDLE, old_out);
    SetStdHandle(STD_ERROR_HANDLE, old_err);
    CloseHandle(out_file);
    CloseHandle(err_file);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(scratch::read_file(out), "ooo");
    EXPECT_EQ(scratch::read_file(err), "ee");
}

// Of this process's inheritable handles a tool gets only its standard streams, whoever made the
// others; the probe reports whether the handle it is told of leads to a file in its process.
TEST_F(Process, AToolInheritsNoHandleButItsStandardStreams) {
    const scratch::fs::path held = temp_.path() / "held";
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE file = CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ScopedEnv handle("VELTARO_PROBE_HANDLE",
                     std::to_string(reinterpret_cast<std::uintptr_t>(file)));
    auto status = platform::run_program("probe", {});
    const auto plain = report();
    auto captured = platform::run_program_captured("probe", {});
    CloseHandle(file);
    ASSERT_TRUE(status.ok()) << status.error();
    ASSERT_TRUE(captured.ok()) << captured.error();
    EXPECT_EQ(plain["handle_file"], nullptr);
    EXPECT_EQ(report()["handle_file"], nullptr);
}

class StartFailures : public Process, public testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailures, EndBeforeAnythingRuns) {
    // A file by that name which the system cannot start, first on PATH.
    scratch::write_file(temp_.path() / "not-a-program.exe", "not a program");
    ScopedEnv path("PATH", scratch::text(temp_.path()) + ";" + windows_test::probe_folder());
    start_failure_table::expect_refused(GetParam());
    EXPECT_FALSE(scratch::fs::exists(temp_.path() / "report.json"));
}

INSTANTIATE_TEST_SUITE_P(Everywhere, StartFailures,
                         testing::ValuesIn(start_failure_table::everywhere()),
                         [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(OnWindows, StartFailures,
                         testing::Values(StartFailure{
                             "not_a_program", "not-a-program", {}, os_error(ERROR_BAD_EXE_FORMAT)}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Process, CapturesBothOutputsApartWithInputFromTheNullDevice) {
    ScopedEnv read_input("VELTARO_PROBE_READ_INPUT", "1");
    ScopedEnv out("VELTARO_PROBE_OUT_FILE", file("out", "out:"));
    ScopedEnv err("VELTARO_PROBE_ERR_FILE", file("err", "err"));
    ScopedEnv code("VELTARO_PROBE_EXIT", "3");
    auto run = platform::run_program_captured("probe", {});
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value().standardOutput, "out:");
    EXPECT_EQ(run.value().standardError, "err");
    EXPECT_EQ(run.value().status.code, 3u);
    EXPECT_EQ(report()["input"], "");
}

TEST_F(Process, ReadsAMebibyteOnEachStreamWithoutStalling) {
    // More than a pipe holds on each stream, error output first: a reader that drained one
    // stream before the other would wait forever.
    ScopedEnv err("VELTARO_PROBE_ERR_BYTES", "1048576");
    ScopedEnv out("VELTARO_PROBE_OUT_BYTES", "1048576");
    auto run = platform::run_program_captured("probe", {});
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value().standardError, std::string(1 << 20, 'e'));
    EXPECT_EQ(run.value().standardOutput, std::string(1 << 20, 'o'));
    EXPECT_TRUE(run.value().status.success());
}

TEST_F(Process, KeepsBinaryOutputAsItCame) {
    const std::string bytes("a\0b\xff\r\nRUNNING\n", 15);
    ScopedEnv out("VELTARO_PROBE_OUT_FILE", file("out", bytes));
    auto run = platform::run_program_captured("probe", {});
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value().standardOutput, bytes);
}

TEST_F(Process, RunsOneAfterAnotherWithoutLeftovers) {
    for (int i = 0; i < 5; ++i) {
        ScopedEnv out("VELTARO_PROBE_OUT_BYTES", std::to_string(i));
        auto run = platform::run_program_captured("probe", {std::to_string(i)});
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_EQ(run.value().standardOutput, std::string(i, 'o'));
        EXPECT_EQ(run.value().standardError, "");
    }
}

}  // namespace
