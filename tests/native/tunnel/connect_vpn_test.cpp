/*
 * Drives veltaro::connect_vpn against the StandinTest fixture, which provides a scratch APPDATA, a
 * controllable PATH and a record of tool calls. On success the config is written to
 * APPDATA/Veltaro/<name>.conf, with the file at 0600 and the folder at 0700. Then wireguard.exe
 * /installtunnelservice runs with that path as one argument. Other tests pin the guards that act
 * before any tool runs: a linked config file, an unset APPDATA, and a NUL or separator in the
 * name. Two parameterised tables fix the exact error text for refused names and for each way the
 * folder, file or tool can fail.
 */
#include <gmock/gmock.h>

#include "standin_fixture.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using scratch::fs::exists;
using standin::Call;
using testing::ElementsAre;
using testing::IsEmpty;

class ConnectVpn : public standin::StandinTest {};

// Mixes CRLF and LF line ends and has no final newline, so the byte-for-byte read-backs show the
// config is written unchanged.
const std::string sample_config =
    "[Interface]\r\nPrivateKey = c2VjcmV0\r\nAddress = 10.7.0.2/32\n\n[Peer]\nEndpoint = x:51820";

TEST_F(ConnectVpn, WritesTheConfigPrivatelyAndInstallsTheService) {
    // Under umask 022 new files default to 0644 and folders to 0755, so seeing 0600 and 0700 shows
    // connect_vpn sets the modes itself.
    umask(022);
    auto result = veltaro::connect_vpn(sample_config, "veltaro");
    ASSERT_TRUE(result.ok()) << result.error();
    // Success carries no value.
    EXPECT_FALSE(result.value().has_value());

    EXPECT_EQ(scratch::read_file(config_path()), sample_config);
    EXPECT_EQ(scratch::mode_of(config_path()), 0600u);
    EXPECT_EQ(scratch::mode_of(app_data_ + "/Veltaro"), 0700u);
    EXPECT_THAT(calls(),
                ElementsAre(Call{"wireguard.exe", "/installtunnelservice", config_path()}));
    // The copy recorded when the tool ran must equal the config, so the file is complete before
    // the install starts.
    EXPECT_EQ(recorded("last-install.conf"), sample_config);
}

// Left by an earlier version or by hand: the key still ends up readable by the user alone, and
// the user's own folder above keeps its rights.
TEST_F(ConnectVpn, NarrowsAWiderFolderAndFileFoundInPlace) {
    umask(022);
    scratch::fs::permissions(app_data_, scratch::fs::perms(0755));
    scratch::fs::create_directories(app_data_ + "/Veltaro");
    scratch::fs::permissions(app_data_ + "/Veltaro", scratch::fs::perms(0755));
    // An earlier file with other content at 0644 must be overwritten and narrowed to 0600, not
    // kept as found.
    scratch::write_file(config_path(), "an earlier configuration");
    scratch::fs::permissions(config_path(), scratch::fs::perms(0644));
    auto result = veltaro::connect_vpn(sample_config, "veltaro");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(scratch::read_file(config_path()), sample_config);
    EXPECT_EQ(scratch::mode_of(config_path()), 0600u);
    EXPECT_EQ(scratch::mode_of(app_data_ + "/Veltaro"), 0700u);
    EXPECT_EQ(scratch::mode_of(app_data_), 0755u);
}

// The link leads outside the Veltaro folder; the call must name the link in its error, leave the
// target's text alone and start no tool.
TEST_F(ConnectVpn, RefusesAConfigFileThatIsALinkAndRunsNoTool) {
    const std::string elsewhere = temp_ / "elsewhere.conf";
    scratch::write_file(elsewhere, "not the tunnel's");
    scratch::fs::create_directories(app_data_ + "/Veltaro");
    scratch::fs::create_symlink(elsewhere, config_path());
    auto result = veltaro::connect_vpn(sample_config, "veltaro");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "Failed writing config: refusing " + config_path() + ": it is a symbolic link");
    EXPECT_EQ(scratch::read_file(elsewhere), "not the tunnel's");
    EXPECT_THAT(calls(), IsEmpty());
}

// With APPDATA unset and temp_ as the current folder, falling back to the current folder would
// create temp_/Veltaro; neither that nor the fixture's folder may appear.
TEST_F(ConnectVpn, AbsentAppDataTouchesNothing) {
    scratch::ScopedEnv no_app_data("APPDATA", std::nullopt);
    scratch::ScopedCurrentFolder here(temp_.path());
    auto result = veltaro::connect_vpn(sample_config, "veltaro");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "APPDATA not set");
    EXPECT_FALSE(exists(temp_ / "Veltaro"));
    EXPECT_FALSE(exists(app_data_ + "/Veltaro"));
    EXPECT_THAT(calls(), IsEmpty());
}

// An empty APPDATA, unlike an unset one, is accepted and gives the relative path
// Veltaro/veltaro.conf, which lands in the current folder and reaches the tool still relative.
TEST_F(ConnectVpn, EmptyAppDataPutsTheFolderInTheCurrentFolder) {
    scratch::ScopedEnv empty_app_data("APPDATA", "");
    scratch::fs::create_directories(temp_ / "work");
    scratch::ScopedCurrentFolder here(temp_.path() / "work");
    auto result = veltaro::connect_vpn(sample_config, "veltaro");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(scratch::read_file(temp_ / "work/Veltaro/veltaro.conf"), sample_config);
    EXPECT_THAT(calls(), ElementsAre(Call{"wireguard.exe", "/installtunnelservice",
                                          "Veltaro/veltaro.conf"}));
}

// An empty config is not an error: it truncates the earlier file to nothing and the tool is still
// called once.
TEST_F(ConnectVpn, AnEmptyConfigStillRunsTheTool) {
    scratch::fs::create_directories(app_data_ + "/Veltaro");
    scratch::write_file(config_path(), "an earlier configuration");
    auto result = veltaro::connect_vpn("", "veltaro");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(scratch::read_file(config_path()), "");
    EXPECT_EQ(calls().size(), 1u);
}

// 5001 bytes then 6: without truncation the read-back would be "short\n" followed by the old
// file's remaining 4995 'L's.
TEST_F(ConnectVpn, AShorterSecondConfigLeavesNoTail) {
    ASSERT_TRUE(veltaro::connect_vpn(std::string(5000, 'L') + "\n", "veltaro").ok());
    ASSERT_TRUE(veltaro::connect_vpn("short\n", "veltaro").ok());
    EXPECT_EQ(scratch::read_file(config_path()), "short\n");
    EXPECT_EQ(recorded("last-install.conf"), "short\n");
}

TEST_F(ConnectVpn, APathWithABlankReachesTheToolAsOneArgument) {
    // Not created by the test; the blanks in it must not split the path into several tool
    // arguments.
    const std::string spaced = temp_ / "User Name/App Data";
    scratch::ScopedEnv spaced_app_data("APPDATA", spaced);
    ASSERT_TRUE(veltaro::connect_vpn(sample_config, "veltaro").ok());
    EXPECT_THAT(calls(), ElementsAre(Call{"wireguard.exe", "/installtunnelservice",
                                          spaced + "/Veltaro/veltaro.conf"}));
}

// A failed install does not remove the config it wrote.
TEST_F(ConnectVpn, AnInstallFailureLeavesFolderAndFile) {
    control("install-exit-code", "1");
    ASSERT_FALSE(veltaro::connect_vpn(sample_config, "veltaro").ok());
    EXPECT_EQ(scratch::read_file(config_path()), sample_config);
}

// The exit-code file is read on each run, so deleting it between calls turns the next install back
// into success.
TEST_F(ConnectVpn, FollowsTheFailureFileBetweenCalls) {
    control("install-exit-code", "1");
    EXPECT_FALSE(veltaro::connect_vpn(sample_config, "veltaro").ok());
    scratch::fs::remove(records_ + "/install-exit-code");
    EXPECT_TRUE(veltaro::connect_vpn(sample_config, "veltaro").ok());
}

TEST_F(ConnectVpn, ANulInTheNameIsRefusedNotCutShort) {
    // 8 bytes with a NUL at index 3; the name must be refused rather than cut to "vel", so no
    // Veltaro/vel file appears.
    const std::string name("vel\0taro", 8);
    auto result = veltaro::connect_vpn(sample_config, name);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "Failed writing config: paths passed to the system cannot contain NULs");
    EXPECT_FALSE(exists(app_data_ + "/Veltaro/vel"));
    EXPECT_THAT(calls(), IsEmpty());
}

class RefusedNames : public ConnectVpn, public testing::WithParamInterface<std::string> {};

// Each name is tried with APPDATA set and unset and gives the same text both times, so the name is
// checked before APPDATA is read; no folder and no tool call may follow.
TEST_P(RefusedNames, BeforeAnythingIsReadOrWritten) {
    for (bool with_app_data : {true, false}) {
        std::optional<std::string> app_data;
        if (with_app_data)
            app_data = app_data_;
        scratch::ScopedEnv env("APPDATA", app_data);
        auto result = veltaro::connect_vpn(sample_config, GetParam());
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(),
                  "Invalid tunnel name: it must not contain \"\\\", \"/\" or \":\".");
    }
    EXPECT_FALSE(exists(app_data_ + "/Veltaro"));
    EXPECT_THAT(calls(), IsEmpty());
}

// Covers forward and back slashes, parent steps, an absolute path, a drive letter alone and with a
// name after it, a trailing separator and a lone colon.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         testing::Values("a/b", "../veltaro", "/etc/x", "a\\b", "..\\..\\x",
                                         "C:", "c:veltaro", "veltaro/", ":"));

// One row of the failure table: a label for the test name, a setup key for prepare, the exact
// error text, and whether the tool's call is recorded.
struct Failure {
    const char* label;
    // What the test puts in place before the call: "appdata-file", "folder-file",
    // "config-folder", "install-exit-N", "install-env-N", "no-tool", "tool-not-executable",
    // "tool-killed".
    const char* setup;
    const char* expected;
    // False for rows where the tool never starts or is the test's own script from use_own_tool.
    bool stand_in_called;
};

// Prints only the label, so failure output names the row instead of dumping its fields.
void PrintTo(const Failure& c, std::ostream* out) {
    *out << c.label;
}

class ConnectFailures : public ConnectVpn, public testing::WithParamInterface<Failure> {
  protected:
    // Maps a setup key to the change made before the call; an unknown key changes nothing, so the
    // call runs against the plain fixture.
    void prepare(const std::string& setup) {
        if (setup == "appdata-file") {
            // APPDATA becomes a plain file, so no Veltaro folder can be made below it.
            scratch::fs::remove(app_data_);
            scratch::write_file(app_data_, "a file");
        } else if (setup == "folder-file") {
            scratch::write_file(app_data_ + "/Veltaro", "a file");
        } else if (setup == "config-folder") {
            scratch::fs::create_directories(config_path());
        } else if (setup.starts_with("install-exit-")) {
            // substr(13) drops "install-exit-", its 13 characters, so "install-exit-1" sets the
            // code "1".
            control("install-exit-code", setup.substr(13));
        } else if (setup.starts_with("install-env-")) {
            // substr(12) drops "install-env-", so "install-env-5" gives "5"; a member keeps the
            // variable set until the fixture is destroyed.
            install_env_ = std::make_unique<scratch::ScopedEnv>("VELTARO_STANDIN_INSTALL_EXIT",
                                                                setup.substr(12));
        } else if (setup == "no-tool") {
            use_empty_path();
        } else if (setup == "tool-not-executable") {
            use_own_tool("wireguard.exe", "exit 0");
            // Owner-read only with no execute bit, so starting the tool fails with permission
            // denied.
            scratch::fs::permissions(own_tools_ + "/wireguard.exe", scratch::fs::perms::owner_read);
        } else if (setup == "tool-killed") {
            // The script kills its own shell with SIGKILL, so the tool ends by signal 9, not with
            // an exit code.
            use_own_tool("wireguard.exe", "kill -KILL $$");
        }
    }
    std::unique_ptr<scratch::ScopedEnv> install_env_;
};

TEST_P(ConnectFailures, GiveTheirText) {
    prepare(GetParam().setup);
    auto result = veltaro::connect_vpn(sample_config, "veltaro");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), GetParam().expected);
    EXPECT_EQ(calls().size(), GetParam().stand_in_called ? 1u : 0u);
}

// The two halves wrap the start error, matching the start rows of the table above.
const char hint_open[] = "Could not start the WireGuard tool (";
const char hint_close[] =
    "). Install WireGuard (windows: wireguard.com/install; linux/mac: wireguard-tools).";

INSTANTIATE_TEST_SUITE_P(
    Table, ConnectFailures,
    testing::Values(
        Failure{"folder_cannot_be_made_below_a_file", "appdata-file",
                "Not a directory (os error 20)", false},
        Failure{"file_in_the_folders_place", "folder-file", "File exists (os error 17)", false},
        Failure{"config_cannot_be_opened", "config-folder",
                "Failed writing config: Is a directory (os error 21)", false},
        Failure{"no_tool_anywhere", "no-tool",
                "Could not start the WireGuard tool (program not found). Install WireGuard "
                "(windows: wireguard.com/install; linux/mac: wireguard-tools).",
                false},
        Failure{"tool_cannot_start", "tool-not-executable",
                "Could not start the WireGuard tool (Permission denied (os error 13)). Install "
                "WireGuard (windows: wireguard.com/install; linux/mac: wireguard-tools).",
                false},
        Failure{"install_exit_1", "install-exit-1",
                "Tunnel tool exited with status exit code: 1. Run the app with admin/root rights.",
                true},
        Failure{"install_exit_from_environment", "install-env-5",
                "Tunnel tool exited with status exit code: 5. Run the app with admin/root rights.",
                true},
        Failure{"tool_killed", "tool-killed",
                "Tunnel tool exited with status killed by signal 9. Run the app with admin/root "
                "rights.",
                false}),
    [](const auto& info) { return std::string(info.param.label); });

// Copies the tools into a folder that becomes the current folder.
TEST_F(ConnectVpn, AToolOnlyInTheCurrentFolderIsNotFound) {
    scratch::fs::create_directories(temp_ / "here");
    for (const char* file : {"wireguard.exe", "sc", "standin-common.sh"}) {
        scratch::fs::copy_file(std::string(VELTARO_STANDIN_TOOLS) + "/" + file,
                               temp_ / (std::string("here/") + file));
    }
    scratch::ScopedCurrentFolder here(temp_.path() / "here");
    // An empty PATH, "." and the relative "here" must each give program not found, so none of them
    // makes the copy in the current folder be used.
    for (const char* path : {"", ".", "here"}) {
        use_path(path);
        auto result = veltaro::connect_vpn(sample_config, "veltaro");
        ASSERT_FALSE(result.ok()) << "PATH=" << path;
        EXPECT_EQ(result.error(), std::string(hint_open) + "program not found" + hint_close);
    }
    EXPECT_THAT(calls(), IsEmpty());
}

}  // namespace
