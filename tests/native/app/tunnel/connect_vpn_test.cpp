#include <gmock/gmock.h>

#include <chrono>

#include "failure_tables.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using scratch::fs::exists;
using standin::Call;
using testing::ElementsAre;
using testing::IsEmpty;
using tunnel_failures::ConnectFailure;
using tunnel_failures::ConnectFailures;
using tunnel_failures::ConnectSetup;
using tunnel_failures::could_not_start;
using tunnel_failures::kSampleConfig;
using tunnel_failures::tool_exited;

class ConnectVpn : public standin::StandinTest {};

TEST_F(ConnectVpn, WritesTheConfigAndInstallsTheService) {
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    ASSERT_TRUE(result.ok()) << result.error_text();
    // Success carries no value, only an empty optional.
    EXPECT_FALSE(result.value().has_value());

    EXPECT_EQ(scratch::read_file(scratch::path_of(config_path())), kSampleConfig);
    EXPECT_THAT(calls(),
                ElementsAre(Call{"wireguard.exe", "/installtunnelservice", config_path()}));
    EXPECT_EQ(recorded("last-install.conf"), kSampleConfig);
}

// An empty or relative value would put the key below whatever the current folder is: it counts
// as absent.
TEST_F(ConnectVpn, AbsentEmptyOrRelativeAppDataTouchesNothing) {
    scratch::fs::create_directories(temp_ / "work");
    // The current folder is the work folder, so a relative APPDATA would put its files there; the
    // checks below show it stays empty.
    scratch::ScopedCurrentFolder here(temp_.path() / "work");
    for (std::optional<std::string> value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("."), std::optional<std::string>("Roaming"),
          std::optional<std::string>("../Roaming")}) {
        scratch::ScopedEnv app_data("APPDATA", value);
        auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
        ASSERT_FALSE(result.ok()) << value.value_or("<absent>");
        // Absent, empty, "." and relative values all give the same error.
        EXPECT_EQ(result.error_text(), "APPDATA not set") << value.value_or("<absent>");
    }
    EXPECT_THAT(scratch::names_in(temp_.path() / "work"), IsEmpty());
    EXPECT_THAT(scratch::names_in(temp_.path()), testing::Not(testing::Contains("Veltaro")));
    EXPECT_FALSE(exists(appData_ + "/Veltaro"));
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(ConnectVpn, AnEmptyConfigStillRunsTheTool) {
    scratch::fs::create_directories(appData_ + "/Veltaro");
    // An earlier file with other content shows that the empty config still replaces it.
    scratch::write_file(config_path(), "an earlier configuration");
    auto result = veltaro::connect_vpn("", "veltaro");
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(scratch::read_file(config_path()), "");
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ConnectVpn, AShorterSecondConfigLeavesNoTail) {
    // The second, shorter write must cut the file down, not overwrite only its start: 5000 bytes,
    // then 6 bytes leave exactly "short\n".
    ASSERT_TRUE(veltaro::connect_vpn(std::string(5000, 'L') + "\n", "veltaro").ok());
    ASSERT_TRUE(veltaro::connect_vpn("short\n", "veltaro").ok());
    EXPECT_EQ(scratch::read_file(config_path()), "short\n");
    EXPECT_EQ(recorded("last-install.conf"), "short\n");
}

TEST_F(ConnectVpn, APathWithABlankReachesTheToolAsOneArgument) {
    // Both path parts hold a blank, and the expected call below keeps the whole config path as one
    // argument.
    const std::string spaced = temp_ / "User Name/App Data";
    scratch::ScopedEnv spaced_app_data("APPDATA", spaced);
    ASSERT_TRUE(veltaro::connect_vpn(kSampleConfig, "veltaro").ok());
    EXPECT_THAT(calls(), ElementsAre(Call{"wireguard.exe", "/installtunnelservice",
                                          spaced + scratch::kSeparator + "Veltaro" +
                                              scratch::kSeparator + "veltaro.conf"}));
}

TEST_F(ConnectVpn, AnInstallFailureLeavesFolderAndFile) {
    control("install-exit-code", "1");
    ASSERT_FALSE(veltaro::connect_vpn(kSampleConfig, "veltaro").ok());
    // A failed install undoes nothing: folder and file stay.
    EXPECT_EQ(scratch::read_file(config_path()), kSampleConfig);
}

TEST_F(ConnectVpn, FollowsTheFailureFileBetweenCalls) {
    control("install-exit-code", "1");
    EXPECT_FALSE(veltaro::connect_vpn(kSampleConfig, "veltaro").ok());
    scratch::fs::remove(records_ + "/install-exit-code");
    EXPECT_TRUE(veltaro::connect_vpn(kSampleConfig, "veltaro").ok());
}

// As a real install takes seconds, told to; the call waits for it and the tunnel is then up.
TEST_F(ConnectVpn, WaitsOutTheToolsInstallDelay) {
    control("install-delay", "1\n");
    const auto start = std::chrono::steady_clock::now();
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_GE(waited, std::chrono::seconds(1));
    EXPECT_EQ(tunnel_failures::status_of(veltaro::vpn_status("veltaro")), "connected");
}

class RefusedNames : public ConnectVpn, public testing::WithParamInterface<std::string> {};

TEST_P(RefusedNames, BeforeAnythingIsReadOrWritten) {
    // The same name error comes with and without APPDATA, so the name is checked before APPDATA is
    // looked at.
    for (bool with_app_data : {true, false}) {
        std::optional<std::string> app_data;
        if (with_app_data)
            app_data = appData_;
        scratch::ScopedEnv env("APPDATA", app_data);
        auto result = veltaro::connect_vpn(kSampleConfig, GetParam());
        ASSERT_FALSE(result.ok());
        // Every refused name gets this one text, though the list also holds device names, trailing
        // dots and blanks, control characters and <>"|?* as well as these three signs.
        EXPECT_EQ(result.error_text(),
                  "Invalid tunnel name: it must not contain \"\\\", \"/\" or \":\".");
    }
    EXPECT_FALSE(exists(appData_ + "/Veltaro"));
    EXPECT_THAT(calls(), IsEmpty());
}

// Names that would lead the file out of its folder, and names Windows cannot hold as a file's.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         testing::Values("a/b", "../veltaro", "/etc/x", "a\\b", "..\\..\\x",
                                         "C:", "c:veltaro", "veltaro/", ":",
                                         std::string("vel\0taro", 8), "CON", "nul.", "Aux.conf",
                                         "lpt1", "COM9.tar.gz", "con .txt", "veltaro.", "veltaro ",
                                         ".", "..", "tab\there", "line\nbreak", "\x1f", "a<b",
                                         "a>b", "\"quoted\"", "a|b", "why?", "star*"));

// The rows with each system's own texts are in posix/ and win32/.
TEST_P(ConnectFailures, GiveTheirText) {
    // prepare sets up the case's failure; standInCalled says whether the tool got to run before it
    // failed.
    prepare(GetParam().setup);
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), GetParam().expected);
    EXPECT_EQ(calls().size(), GetParam().standInCalled ? 1u : 0u);
}

// Without any tool, the tool is never called; an exit code the install sets directly or through
// its environment is reported as it stands, here 1 and 5.
INSTANTIATE_TEST_SUITE_P(Everywhere, ConnectFailures,
                         testing::Values(ConnectFailure{"no_tool_anywhere",
                                                        {ConnectSetup::NoTool},
                                                        could_not_start("program not found"),
                                                        false},
                                         ConnectFailure{"install_exit_1",
                                                        {ConnectSetup::InstallExits, "1"},
                                                        tool_exited("exit code: 1"),
                                                        true},
                                         ConnectFailure{
                                             "install_exit_from_environment",
                                             {ConnectSetup::InstallExitsByEnvironment, "5"},
                                             tool_exited("exit code: 5"),
                                             true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ConnectVpn, AToolOnlyInTheCurrentFolderIsNotFound) {
    scratch::fs::create_directories(temp_ / "here");
    for (const std::string& file : standin::kToolFiles) {
        scratch::fs::copy_file(std::string(VELTARO_STANDIN_TOOLS) + "/" + file,
                               temp_ / ("here/" + file));
    }
    scratch::ScopedCurrentFolder here(temp_.path() / "here");
    // An empty, "." or relative PATH entry does not make the tool in the current folder findable:
    // each run fails with program not found.
    for (const char* path : {"", ".", "here"}) {
        use_path(path);
        auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
        ASSERT_FALSE(result.ok()) << "PATH=" << path;
        EXPECT_EQ(result.error_text(), could_not_start("program not found"));
    }
    EXPECT_THAT(calls(), IsEmpty());
}

}  // namespace
