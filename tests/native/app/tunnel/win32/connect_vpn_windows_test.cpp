/*
 * Tests connect_vpn on Windows. A non-ASCII APPDATA reaches the tool as the same text. A
 * configuration held open is left whole and no tool runs. A linked folder or file is refused. The
 * Windows rows of the shared ConnectFailures table use os_error texts.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "failure_tables.hpp"
#include "support/win32/windows_test_support.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using standin::Call;
using testing::ElementsAre;
using testing::IsEmpty;
using tunnel_failures::ConnectFailure;
using tunnel_failures::ConnectFailures;
using tunnel_failures::ConnectSetup;
using tunnel_failures::could_not_start;
using tunnel_failures::kSampleConfig;
using tunnel_failures::refused_to_start;
using tunnel_failures::tool_exited;
using windows_test::link_fixture;
using windows_test::os_error;

class ConnectVpnOnWindows : public standin::StandinTest {};

TEST_F(ConnectVpnOnWindows, AFolderBeyondAsciiReachesTheToolAsTheSameText) {
    // Non-ASCII letters and backslash separators inside the folder path; the tool must receive the
    // same text.
    const std::string app_data = temp_ / "\u00c5sa \u00d6berg\\AppData\\\u65e5\u672c";
    scratch::ScopedEnv set("APPDATA", app_data);
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    ASSERT_TRUE(result.ok()) << result.error_text();
    const std::string file = app_data + "\\Veltaro\\veltaro.conf";
    EXPECT_EQ(scratch::read_file(scratch::path_of(file)), kSampleConfig);
    EXPECT_THAT(calls(), ElementsAre(Call{"wireguard.exe", "/installtunnelservice", file}));
    EXPECT_EQ(recorded("last-install.conf"), kSampleConfig);
}

TEST_F(ConnectVpnOnWindows, AConfigThatCannotBeReplacedStaysWholeAndTheToolDoesNotRun) {
    // The first connect writes the earlier content and makes the one tool call that is expected.
    ASSERT_TRUE(veltaro::connect_vpn("the earlier configuration", "veltaro").ok());
    // Share mode 0 denies other opens of the file while the handle is held, so the second connect
    // cannot replace it.
    HANDLE held = CreateFileW(scratch::path_of(config_path()).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    CloseHandle(held);
    ASSERT_FALSE(result.ok());
    EXPECT_THAT(result.error_text(), testing::StartsWith("Failed writing config: "));
    EXPECT_EQ(scratch::read_file(scratch::path_of(config_path())), "the earlier configuration");
    // Only the first connect's call: the failed write stopped the second connect before the tool.
    EXPECT_EQ(calls().size(), 1u);
    // Nothing besides the configuration is left in the folder after the failed replacement.
    EXPECT_THAT(scratch::names_in(scratch::path_of(appData_) / "Veltaro"),
                ElementsAre("veltaro.conf"));
}

// The folder or the file that is a link (see link_fixture) is refused, and no tool runs.
TEST_F(ConnectVpnOnWindows, RefusesALinkAsTheFolderOrTheFile) {
    struct Case {
        const char* appData;
        std::string expected;
    };
    for (const Case& c :
         {Case{"linked-folder",
               "refusing " + link_fixture("linked-folder") + "\\Veltaro: it is a symbolic link"},
          Case{"linked-file", "Failed writing config: refusing " + link_fixture("linked-file") +
                                  "\\Veltaro\\veltaro.conf: it is a symbolic link"}}) {
        // APPDATA points in turn at each link fixture, only for this loop pass.
        scratch::ScopedEnv set("APPDATA", link_fixture(c.appData));
        auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
        ASSERT_FALSE(result.ok()) << c.appData;
        EXPECT_EQ(result.error_text(), c.expected);
    }
    // The fixture's "folder" stays empty, so nothing was written through either link.
    EXPECT_TRUE(scratch::fs::is_empty(scratch::path_of(link_fixture("folder"))));
    EXPECT_THAT(calls(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    OnWindows, ConnectFailures,
    testing::Values(ConnectFailure{"folder_cannot_be_made_below_a_file",
                                   {ConnectSetup::AppDataIsAFile},
                                   os_error(ERROR_ALREADY_EXISTS),
                                   false},
                    ConnectFailure{"file_in_the_folders_place",
                                   {ConnectSetup::FolderIsAFile},
                                   os_error(ERROR_ALREADY_EXISTS),
                                   false},
                    ConnectFailure{"config_cannot_be_replaced_by_a_file",
                                   {ConnectSetup::ConfigIsAFolder},
                                   "Failed writing config: " + os_error(ERROR_ACCESS_DENIED),
                                   false},
                    // Found, but not a program: the system's text, and no install hint.
                    ConnectFailure{"tool_cannot_start",
                                   {ConnectSetup::ToolIsNotAProgram},
                                   refused_to_start(os_error(ERROR_BAD_EXE_FORMAT)),
                                   false},
                    // A crash's code, negative as a signed number, reads in hexadecimal.
                    ConnectFailure{"install_crashed",
                                   {ConnectSetup::InstallExits, "3221225477"},
                                   tool_exited("exit code: 0xc0000005"),
                                   true},
                    ConnectFailure{"install_exit_largest_positive",
                                   {ConnectSetup::InstallExits, "2147483647"},
                                   tool_exited("exit code: 2147483647"),
                                   true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
