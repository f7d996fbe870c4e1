/*
 * Tests connect_vpn on POSIX. It checks the modes of the written configuration and its Veltaro
 * folder, and the narrowing of wider modes found in place while the folder above is left alone. It
 * also checks the refusal of a configuration path that is a symbolic link, with no tool run. The
 * POSIX rows of the shared ConnectFailures table give this system's error texts.
 */
#include <gmock/gmock.h>

#include "failure_tables.hpp"
#include "support/posix/scratch_posix.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace {

using testing::IsEmpty;
using tunnel_failures::ConnectFailure;
using tunnel_failures::ConnectFailures;
using tunnel_failures::ConnectSetup;
using tunnel_failures::could_not_start;
using tunnel_failures::kSampleConfig;
using tunnel_failures::tool_exited;

class ConnectVpnOnPosix : public standin::StandinTest {};

TEST_F(ConnectVpnOnPosix, TheConfigAndItsFolderAreTheUsersAlone) {
    // With umask 022, new files would be 0644 and folders 0755. Expecting 0600 and 0700 shows the
    // modes are set by connect_vpn, not left to the umask.
    umask(022);
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(scratch::mode_of(config_path()), 0600u);
    EXPECT_EQ(scratch::mode_of(appData_ + "/Veltaro"), 0700u);
}

// Left by an earlier version or by hand: the key still ends up readable by the user alone, and
// the user's own folder above keeps its rights.
TEST_F(ConnectVpnOnPosix, NarrowsAWiderFolderAndFileFoundInPlace) {
    umask(022);
    // APPDATA itself is set to 0755 so the last check can show connect_vpn does not narrow it.
    scratch::fs::permissions(appData_, scratch::fs::perms(0755));
    scratch::fs::create_directories(appData_ + "/Veltaro");
    scratch::fs::permissions(appData_ + "/Veltaro", scratch::fs::perms(0755));
    // An earlier file with other content and a wider mode (0644), as if left in place.
    scratch::write_file(config_path(), "an earlier configuration");
    scratch::fs::permissions(config_path(), scratch::fs::perms(0644));
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    ASSERT_TRUE(result.ok()) << result.error_text();
    // The whole content is replaced, and the mode is narrowed to 0600.
    EXPECT_EQ(scratch::read_file(config_path()), kSampleConfig);
    EXPECT_EQ(scratch::mode_of(config_path()), 0600u);
    EXPECT_EQ(scratch::mode_of(appData_ + "/Veltaro"), 0700u);
    EXPECT_EQ(scratch::mode_of(appData_), 0755u);
}

TEST_F(ConnectVpnOnPosix, RefusesAConfigFileThatIsALinkAndRunsNoTool) {
    const std::string elsewhere = temp_ / "elsewhere.conf";
    scratch::write_file(elsewhere, "not the tunnel's");
    scratch::fs::create_directories(appData_ + "/Veltaro");
    // The configuration's path is a link to a file outside the Veltaro folder.
    scratch::fs::create_symlink(elsewhere, config_path());
    auto result = veltaro::connect_vpn(kSampleConfig, "veltaro");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(),
              "Failed writing config: refusing " + config_path() + ": it is a symbolic link");
    EXPECT_EQ(scratch::read_file(elsewhere), "not the tunnel's");
    EXPECT_THAT(calls(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    OnPosix, ConnectFailures,
    testing::Values(ConnectFailure{"folder_cannot_be_made_below_a_file",
                                   {ConnectSetup::AppDataIsAFile},
                                   "Not a directory (os error 20)",
                                   false},
                    ConnectFailure{"file_in_the_folders_place",
                                   {ConnectSetup::FolderIsAFile},
                                   "File exists (os error 17)",
                                   false},
                    ConnectFailure{"config_cannot_be_opened",
                                   {ConnectSetup::ConfigIsAFolder},
                                   "Failed writing config: Is a directory (os error 21)",
                                   false},
                    // A file that cannot be run is no program: the lookup passes it by.
                    ConnectFailure{"tool_cannot_be_run",
                                   {ConnectSetup::ToolIsNotAProgram},
                                   could_not_start("program not found"),
                                   false},
                    ConnectFailure{"tool_killed",
                                   {ConnectSetup::ToolIsKilled},
                                   tool_exited("killed by signal 9"),
                                   false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
