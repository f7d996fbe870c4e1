/*
 * Exercises platform::create_private_folders and platform::write_private_file on a POSIX system,
 * and adds the join_path rows that use the '/' separator. The Files fixture gives each test a
 * scratch folder and sets the umask to 022 for its duration. The tests check the modes left
 * behind, that symbolic links and non-regular files are refused, and the error texts. They also
 * check that a failed or refused write leaves the earlier file whole with no stray names beside
 * it. OtherUsers repeats the ownership cases, and it runs only as root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "join_path_table.hpp"
#include "platform/files.hpp"
#include "support/posix/scratch_posix.hpp"

namespace {

using join_path_table::JoinCase;
using join_path_table::JoinPath;
using scratch::names_in;
using scratch::fs::exists;

// A trailing '/' on the folder is not doubled, and an absolute part such as "/b" replaces the
// folder altogether.
INSTANTIATE_TEST_SUITE_P(
    OnPosix, JoinPath,
    testing::Values(JoinCase{"/home/a/.config", "Veltaro", "/home/a/.config/Veltaro"},
                    JoinCase{"/home/a/", "Veltaro", "/home/a/Veltaro"},
                    JoinCase{"/", "Veltaro", "/Veltaro"},
                    JoinCase{"rel", "x y.conf", "rel/x y.conf"}, JoinCase{"/a", "/b", "/b"}));

class Files : public testing::Test {
  protected:
    // With umask 022, plain creation would give 0755 folders and 0644 files. The 0700 and 0600
    // checks therefore show that the functions set modes themselves. TearDown restores the
    // previous mask.
    void SetUp() override { oldMask_ = umask(022); }
    void TearDown() override { umask(oldMask_); }

    scratch::TempFolder temp_;
    mode_t oldMask_ = 0;
};

TEST_F(Files, CreatesMissingParentsOnlyForTheOwner) {
    std::string deep = temp_ / "a/b/c";
    ASSERT_TRUE(platform::create_private_folders(deep).ok());
    EXPECT_TRUE(scratch::fs::is_directory(deep));
    // The missing parent "a" is created owner-only as well, not just the last folder.
    EXPECT_EQ(scratch::mode_of(temp_ / "a"), 0700u);
    EXPECT_EQ(scratch::mode_of(deep), 0700u);
}

// The last folder is the program's own: found with wider rights, it is narrowed to the owner's;
// the folders above it are the user's and keep theirs.
TEST_F(Files, NarrowsAnExistingOwnFolderButNotItsParents) {
    // Every wider mode, 0701 included, is narrowed to 0700 and 0700 stays as it is. The parent,
    // fixed at 0755, must keep its mode. remove_all lets the next mode start from a fresh tree.
    for (unsigned mode : {0755u, 0777u, 0750u, 0701u, 0700u}) {
        std::string parent = temp_ / "parent";
        std::string folder = parent + "/own";
        scratch::fs::create_directories(folder);
        scratch::fs::permissions(parent, scratch::fs::perms(0755));
        scratch::fs::permissions(folder, scratch::fs::perms(mode));
        ASSERT_TRUE(platform::create_private_folders(folder).ok()) << std::oct << mode;
        EXPECT_EQ(scratch::mode_of(folder), 0700u) << std::oct << mode;
        EXPECT_EQ(scratch::mode_of(parent), 0755u) << std::oct << mode;
        scratch::fs::remove_all(parent);
    }
    std::string trailing = temp_ / "trailing";
    scratch::fs::create_directory(trailing);
    scratch::fs::permissions(trailing, scratch::fs::perms(0755));
    // A trailing '/' still names the same last folder, which is narrowed all the same.
    ASSERT_TRUE(platform::create_private_folders(trailing + "/").ok());
    EXPECT_EQ(scratch::mode_of(trailing), 0700u);
}

TEST_F(Files, RefusesAnOwnFolderThatIsALink) {
    std::string elsewhere = temp_ / "elsewhere";
    scratch::fs::create_directory(elsewhere);
    scratch::fs::permissions(elsewhere, scratch::fs::perms(0755));
    std::string link = temp_ / "Veltaro";
    scratch::fs::create_directory_symlink(elsewhere, link);
    auto made = platform::create_private_folders(link);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error_text(), "refusing " + link + ": it is a symbolic link");
    // The refusal happens before any mode change, so the link's target keeps 0755.
    EXPECT_EQ(scratch::mode_of(elsewhere), 0755u);
}

TEST_F(Files, FollowsLinksAmongTheParents) {
    std::string real_parent = temp_ / "real";
    scratch::fs::create_directory(real_parent);
    scratch::fs::create_directory_symlink(real_parent, temp_ / "linked");
    // Unlike the last folder, a linked parent is followed, and the folder is made inside the
    // link's target.
    ASSERT_TRUE(platform::create_private_folders(temp_ / "linked/Veltaro").ok());
    EXPECT_TRUE(scratch::fs::is_directory(real_parent + "/Veltaro"));
}

TEST_F(Files, CreatesARelativeFolderInTheCurrentFolder) {
    scratch::ScopedCurrentFolder here(temp_.path());
    ASSERT_TRUE(platform::create_private_folders("Veltaro").ok());
    EXPECT_TRUE(scratch::fs::is_directory(temp_ / "Veltaro"));
}

struct FolderFailure {
    const char* label;
    // An empty name means no file is made; see the check on the first character below.
    const char* fileInTheWay;  // created as a file first
    const char* folder;
    const char* expected;
};

void PrintTo(const FolderFailure& c, std::ostream* out) {
    *out << c.label;
}

class FolderFailures : public Files, public testing::WithParamInterface<FolderFailure> {};

TEST_P(FolderFailures, GiveTheSystemErrorText) {
    const auto& c = GetParam();
    if (*c.fileInTheWay)
        scratch::write_file(temp_ / c.fileInTheWay, "not a folder");
    auto made = platform::create_private_folders(temp_ / c.folder);
    ASSERT_FALSE(made.ok());
    // Errors read as the system's error text followed by "(os error N)".
    EXPECT_EQ(made.error_text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderFailures,
                         testing::Values(FolderFailure{"file_in_place", "Veltaro", "Veltaro",
                                                       "File exists (os error 17)"},
                                         FolderFailure{"file_as_parent", "parent", "parent/Veltaro",
                                                       "Not a directory (os error 20)"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Files, RefusesAFolderPathWithNulInsteadOfCuttingIt) {
    std::string path = temp_ / "cut";
    // The length-taking constructor keeps the NUL inside the path. Checking afterwards that no
    // "cut" exists shows the path was not cut short at the NUL.
    path += std::string("\0rest", 5);
    auto made = platform::create_private_folders(path);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error_text(), "paths passed to the system cannot contain NULs");
    EXPECT_FALSE(exists(temp_ / "cut"));
}

TEST_F(Files, WritesANewFileForTheOwnerOnly) {
    std::string path = temp_ / "veltaro.conf";
    // The 30 bytes include CR LF, a NUL and a 0xff byte, and must come back byte for byte.
    const std::string bytes("[Interface]\r\nPrivateKey = k\0\xff\n", 30);
    ASSERT_TRUE(platform::write_private_file(path, bytes).ok());
    EXPECT_EQ(scratch::read_file(path), bytes);
    EXPECT_EQ(scratch::mode_of(path), 0600u);
}

TEST_F(Files, OverwritesWithoutLeavingATail) {
    std::string path = temp_ / "veltaro.conf";
    ASSERT_TRUE(platform::write_private_file(path, std::string(100000, 'x')).ok());
    // Shrinking from 100000 bytes to "short", then to empty, shows no bytes of the longer content
    // remain.
    ASSERT_TRUE(platform::write_private_file(path, "short").ok());
    EXPECT_EQ(scratch::read_file(path), "short");
    ASSERT_TRUE(platform::write_private_file(path, "").ok());
    EXPECT_EQ(scratch::read_file(path), "");
}

TEST_F(Files, RefusesAFilePathWithNulInsteadOfCuttingIt) {
    std::string path = temp_ / "cut";
    path += std::string("\0.conf", 6);
    auto written = platform::write_private_file(path, "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "paths passed to the system cannot contain NULs");
    EXPECT_FALSE(exists(temp_ / "cut"));
}

TEST_F(Files, WriteFailuresGiveTheSystemErrorText) {
    auto missing_folder = platform::write_private_file(temp_ / "none/veltaro.conf", "x");
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_EQ(missing_folder.error_text(), "No such file or directory (os error 2)");

    scratch::fs::create_directory(temp_ / "folder.conf");
    auto folder = platform::write_private_file(temp_ / "folder.conf", "x");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error_text(), "Is a directory (os error 21)");
    // The only name left is the folder itself, so the failed write left no file behind.
    EXPECT_EQ(names_in(temp_.path()), (std::set<std::string>{"folder.conf"}));
}

TEST_F(Files, ReplacesAWiderFileWithAPrivateOne) {
    std::string path = temp_ / "veltaro.conf";
    scratch::write_file(path, "an earlier configuration");
    scratch::fs::permissions(path, scratch::fs::perms(0644));
    ASSERT_TRUE(platform::write_private_file(path, "PrivateKey = k\n").ok());
    EXPECT_EQ(scratch::read_file(path), "PrivateKey = k\n");
    EXPECT_EQ(scratch::mode_of(path), 0600u);
    // The 0644 file becomes 0600, and only one name remains in the folder.
    EXPECT_EQ(names_in(temp_.path()), (std::set<std::string>{"veltaro.conf"}));
}

// A file that another name also leads to (a hard link) keeps its bytes: the new content is a
// new file under the written name.
TEST_F(Files, LeavesAHardLinkedTwinAlone) {
    std::string path = temp_ / "veltaro.conf";
    scratch::write_file(path, "old");
    scratch::fs::create_hard_link(path, temp_ / "twin");
    ASSERT_TRUE(platform::write_private_file(path, "new").ok());
    EXPECT_EQ(scratch::read_file(path), "new");
    // The twin still holds "old", so the written name now points at a new file rather than the
    // shared one.
    EXPECT_EQ(scratch::read_file(temp_ / "twin"), "old");
}

struct LinkCase {
    const char* label;
    bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.label;
}

class LinkedFiles : public Files, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedFiles, AreNeverWrittenThrough) {
    std::string target = temp_ / "target";
    // With no target, the link dangles; the test then checks that the write did not create the
    // target.
    if (GetParam().targetExists)
        scratch::write_file(target, "the link's target");
    std::string path = temp_ / "veltaro.conf";
    scratch::fs::create_symlink(target, path);
    auto written = platform::write_private_file(path, "PrivateKey = k");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "refusing " + path + ": it is a symbolic link");
    EXPECT_TRUE(scratch::fs::is_symlink(path));
    if (GetParam().targetExists) {
        EXPECT_EQ(scratch::read_file(target), "the link's target");
    } else {
        EXPECT_FALSE(exists(target));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkedFiles,
                         testing::Values(LinkCase{"to_a_file", true}, LinkCase{"dangling", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Files, RefusesToReplaceWhatIsNoRegularFile) {
    std::string path = temp_ / "veltaro.conf";
    // The FIFO stands for a path that exists but is not a regular file. It must still be a FIFO
    // after the refused write.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    auto written = platform::write_private_file(path, "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "refusing " + path + ": it is not a regular file");
    EXPECT_TRUE(scratch::fs::is_fifo(path));
}

// A write that the system stops half-way (here at a file-size limit) leaves the earlier file as
// it was and no new file behind.
TEST_F(Files, AFailedWriteKeepsTheOldFileWhole) {
    std::string path = temp_ / "veltaro.conf";
    scratch::write_file(path, "the earlier configuration");
    {
        // The limit is scoped so that it is lifted before the file is read back. The 8192-byte
        // write exceeds 4096 and fails with error 27.
        scratch::ScopedFileSizeLimit limit(4096);
        auto written = platform::write_private_file(path, std::string(8192, 'x'));
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error_text(), "File too large (os error 27)");
    }
    EXPECT_EQ(scratch::read_file(path), "the earlier configuration");
    EXPECT_EQ(names_in(temp_.path()), (std::set<std::string>{"veltaro.conf"}));

    // The same failure with no earlier file must leave no file under the new name.
    std::string fresh = temp_ / "fresh.conf";
    {
        scratch::ScopedFileSizeLimit limit(4096);
        EXPECT_FALSE(platform::write_private_file(fresh, std::string(8192, 'x')).ok());
    }
    EXPECT_FALSE(exists(fresh));
    EXPECT_EQ(names_in(temp_.path()), (std::set<std::string>{"veltaro.conf"}));
}

// A write killed before it could remove its new file leaves a copy of the key beside the file:
// the next write removes the user's own regular files of exactly that name, and nothing else.
TEST_F(Files, AWriteRemovesTheNewFilesThatKilledWritesLeft) {
    const std::string path = temp_ / "veltaro.conf";
    const std::string left = ".veltaro.conf.new-0123456789abcdef";
    const std::string left_too = ".veltaro.conf.new-fedcba9876543210";
    // Two files of the exact pattern are made. The name checks below show that both are removed by
    // the write.
    scratch::write_file(temp_ / left, "PrivateKey = old");
    scratch::write_file(temp_ / left_too, "PrivateKey = older");
    // Not of the pattern, or not a plain file: they stay, and no link is followed.
    const std::set<std::string> others = {
        ".veltaro.conf.new-0123", ".other.conf.new-0123456789abcdef",
        ".veltaro.conf.new-aaaaaaaaaaaaaaaa", ".veltaro.conf.new-bbbbbbbbbbbbbbbb", "elsewhere"};
    scratch::write_file(temp_ / ".veltaro.conf.new-0123", "x");
    scratch::write_file(temp_ / ".other.conf.new-0123456789abcdef", "x");
    scratch::write_file(temp_ / "elsewhere", "not the key's copy");
    // The link and the folder both match the pattern but are not regular files, so they must stay.
    // Checking that "elsewhere" keeps its text shows the link was not followed.
    scratch::fs::create_symlink(temp_ / "elsewhere", temp_ / ".veltaro.conf.new-aaaaaaaaaaaaaaaa");
    scratch::fs::create_directory(temp_ / ".veltaro.conf.new-bbbbbbbbbbbbbbbb");

    ASSERT_TRUE(platform::write_private_file(path, "PrivateKey = new").ok());
    std::set<std::string> expected = others;
    expected.insert("veltaro.conf");
    EXPECT_EQ(names_in(temp_.path()), expected);
    EXPECT_EQ(scratch::read_file(temp_ / "elsewhere"), "not the key's copy");
    EXPECT_EQ(scratch::read_file(path), "PrivateKey = new");
}

// Files and folders of another user: only root can make them, so only root runs these.
class OtherUsers : public Files {
  protected:
    void SetUp() override {
        Files::SetUp();
        // Giving a path to another user needs root, so without it the test is skipped after the
        // fixture's own setup.
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to give a file to another user";
    }
    static void give_away(const std::string& path) {
        // lchown changes the path itself, so a link would not be followed. kNobody is used as both
        // the owner and the group.
        ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << path;
    }
    static constexpr uid_t kNobody = 65534;
};

TEST_F(OtherUsers, TheirFolderIsRefusedAndKeepsItsMode) {
    std::string folder = temp_ / "Veltaro";
    scratch::fs::create_directory(folder);
    scratch::fs::permissions(folder, scratch::fs::perms(0755));
    give_away(folder);
    auto made = platform::create_private_folders(folder);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error_text(), "refusing " + folder + ": it is owned by another user");
    EXPECT_EQ(scratch::mode_of(folder), 0755u);

    // A write into the other user's folder is refused with the folder's name, and no file is
    // created there.
    auto written = platform::write_private_file(folder + "/veltaro.conf", "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "refusing " + folder + ": it is owned by another user");
    EXPECT_FALSE(exists(folder + "/veltaro.conf"));
}

// The file has the pattern's name but belongs to another user, so the write leaves it alone.
TEST_F(OtherUsers, TheirFileOfTheNewFilesPatternStays) {
    const std::string theirs = temp_ / ".veltaro.conf.new-0123456789abcdef";
    scratch::write_file(theirs, "theirs");
    give_away(theirs);
    ASSERT_TRUE(platform::write_private_file(temp_ / "veltaro.conf", "mine").ok());
    EXPECT_EQ(scratch::read_file(theirs), "theirs");
}

TEST_F(OtherUsers, TheirFileIsRefusedAndKeepsItsBytes) {
    std::string path = temp_ / "veltaro.conf";
    scratch::write_file(path, "theirs");
    give_away(path);
    auto written = platform::write_private_file(path, "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "refusing " + path + ": it is owned by another user");
    EXPECT_EQ(scratch::read_file(path), "theirs");
    // The refused write leaves no new name beside the other user's file.
    EXPECT_EQ(names_in(temp_.path()), (std::set<std::string>{"veltaro.conf"}));
}

}  // namespace
