#include <gtest/gtest.h>

#include "../scratch.hpp"
#include "platform/files.hpp"

namespace {

using scratch::fs::exists;

struct JoinCase {
    const char* folder;
    const char* part;
    const char* expected;
};

void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << c.folder << " + " << c.part;
}

class JoinPath : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPath, Joins) {
    EXPECT_EQ(platform::join_path(GetParam().folder, GetParam().part), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinPath,
    testing::Values(JoinCase{"/home/a/.config", "Veltaro", "/home/a/.config/Veltaro"},
                    JoinCase{"/home/a/", "Veltaro", "/home/a/Veltaro"},
                    JoinCase{"", "Veltaro", "Veltaro"}, JoinCase{"/", "Veltaro", "/Veltaro"},
                    JoinCase{"rel", "x y.conf", "rel/x y.conf"}, JoinCase{"/a", "/b", "/b"}));

class Files : public testing::Test {
  protected:
    void SetUp() override { old_mask_ = umask(022); }
    void TearDown() override { umask(old_mask_); }

    scratch::TempFolder temp_;
    mode_t old_mask_ = 0;
};

TEST_F(Files, CreatesMissingParentsOnlyForTheOwner) {
    std::string deep = temp_ / "a/b/c";
    ASSERT_TRUE(platform::create_private_folders(deep).ok());
    EXPECT_TRUE(scratch::fs::is_directory(deep));
    EXPECT_EQ(scratch::mode_of(temp_ / "a"), 0700u);
    EXPECT_EQ(scratch::mode_of(deep), 0700u);
}

TEST_F(Files, AcceptsAnExistingFolderAndLeavesItsMode) {
    std::string folder = temp_ / "kept";
    scratch::fs::create_directory(folder);
    scratch::fs::permissions(folder, scratch::fs::perms(0755));
    ASSERT_TRUE(platform::create_private_folders(folder).ok());
    ASSERT_TRUE(platform::create_private_folders(folder + "/").ok());
    EXPECT_EQ(scratch::mode_of(folder), 0755u);
}

TEST_F(Files, CreatesARelativeFolderInTheCurrentFolder) {
    scratch::ScopedCurrentFolder here(temp_.path());
    ASSERT_TRUE(platform::create_private_folders("Veltaro").ok());
    EXPECT_TRUE(scratch::fs::is_directory(temp_ / "Veltaro"));
}

struct FolderFailure {
    const char* label;
    const char* file_in_the_way;  // created as a file first
    const char* folder;
    const char* expected;
};

void PrintTo(const FolderFailure& c, std::ostream* out) {
    *out << c.label;
}

class FolderFailures : public Files, public testing::WithParamInterface<FolderFailure> {};

TEST_P(FolderFailures, GiveTheSystemErrorText) {
    const auto& c = GetParam();
    if (*c.file_in_the_way)
        scratch::write_file(temp_ / c.file_in_the_way, "not a folder");
    auto made = platform::create_private_folders(temp_ / c.folder);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderFailures,
                         testing::Values(FolderFailure{"file_in_place", "Veltaro", "Veltaro",
                                                       "File exists (os error 17)"},
                                         FolderFailure{"file_as_parent", "parent", "parent/Veltaro",
                                                       "Not a directory (os error 20)"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Files, RefusesAFolderPathWithNulInsteadOfCuttingIt) {
    std::string path = temp_ / "cut";
    path += std::string("\0rest", 5);
    auto made = platform::create_private_folders(path);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), "paths passed to the system cannot contain NULs");
    EXPECT_FALSE(exists(temp_ / "cut"));
}

TEST_F(Files, WritesANewFileForTheOwnerOnly) {
    std::string path = temp_ / "veltaro.conf";
    const std::string bytes("[Interface]\r\nPrivateKey = k\0\xff\n", 30);
    ASSERT_TRUE(platform::write_private_file(path, bytes).ok());
    EXPECT_EQ(scratch::read_file(path), bytes);
    EXPECT_EQ(scratch::mode_of(path), 0600u);
}

TEST_F(Files, OverwritesWithoutLeavingATail) {
    std::string path = temp_ / "veltaro.conf";
    ASSERT_TRUE(platform::write_private_file(path, std::string(100000, 'x')).ok());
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
    EXPECT_EQ(written.error(), "paths passed to the system cannot contain NULs");
    EXPECT_FALSE(exists(temp_ / "cut"));
}

TEST_F(Files, WriteFailuresGiveTheSystemErrorText) {
    auto missing_folder = platform::write_private_file(temp_ / "none/veltaro.conf", "x");
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_EQ(missing_folder.error(), "No such file or directory (os error 2)");

    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    auto full = platform::write_private_file("/dev/full", "x");
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error(), "No space left on device (os error 28)");
}

}  // namespace
