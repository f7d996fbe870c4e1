/*
 * Tests platform::create_private_folders and write_private_file on Windows, each test inside a
 * fresh TempFolder. It fixes how join_path joins with backslashes, that folder creation makes
 * missing parents and accepts trailing separators, and that non-ASCII names survive. Failures must
 * carry the system's error text as given by os_error. A symbolic link in the place of the target
 * folder or file is refused, while links among the parents are followed, and NULs are refused.
 * Writes replace the file whole: no tail of longer earlier content, no left-over temporary file,
 * and the earlier content kept when replacing fails.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "join_path_table.hpp"
#include "platform/files.hpp"
#include "support/win32/windows_test_support.hpp"

namespace {

using join_path_table::JoinCase;
using join_path_table::JoinPath;
using scratch::names_in;
using scratch::path_of;
using scratch::fs::exists;
using testing::ElementsAre;
using testing::IsEmpty;
using windows_test::link_fixture;
using windows_test::os_error;

// A backslash joins, unless the folder ends in a separator already.
INSTANTIATE_TEST_SUITE_P(OnWindows, JoinPath,
                         testing::Values(JoinCase{R"(C:\Users\a\AppData\Roaming)", "Veltaro",
                                                  R"(C:\Users\a\AppData\Roaming\Veltaro)"},
                                         JoinCase{R"(C:\Users\a\)", "Veltaro",
                                                  R"(C:\Users\a\Veltaro)"},
                                         JoinCase{"C:/Users/a/", "Veltaro", "C:/Users/a/Veltaro"},
                                         JoinCase{"C:\\", "x", "C:\\x"},
                                         JoinCase{"rel", "x y.conf", R"(rel\x y.conf)"}));

// Each test gets its own temporary folder, which is removed with its contents when the fixture
// goes.
class Files : public testing::Test {
  protected:
    scratch::TempFolder temp_;
};

TEST_F(Files, CreatesMissingParents) {
    // The path mixes a backslash and a slash, and both must count as separators.
    const std::string deep = temp_ / "a\\b/c";
    ASSERT_TRUE(platform::create_private_folders(deep).ok());
    EXPECT_TRUE(scratch::fs::is_directory(path_of(deep)));
}

TEST_F(Files, AcceptsAnExistingFolderWithOrWithoutSeparatorsAtItsEnd) {
    const std::string folder = temp_ / "kept";
    scratch::fs::create_directory(path_of(folder));
    // One or two trailing separators must not make an existing folder fail.
    for (const std::string& written : {folder, folder + "\\", folder + "/", folder + "\\\\"})
        EXPECT_TRUE(platform::create_private_folders(written).ok()) << written;
}

TEST_F(Files, CreatesARelativeFolderInTheCurrentFolder) {
    // The relative name resolves against the current folder, which is changed here and restored
    // when the test ends.
    scratch::ScopedCurrentFolder here(temp_.path());
    ASSERT_TRUE(platform::create_private_folders("Veltaro").ok());
    EXPECT_TRUE(scratch::fs::is_directory(temp_.path() / "Veltaro"));
}

TEST_F(Files, NamesBeyondAsciiReachTheSystemUnchanged) {
    // The names include characters outside ASCII, one of them beyond the Basic Multilingual Plane,
    // and they must be stored as given.
    const std::string folder = temp_ / "\u00c5sa \u65e5\u672c\\\U0001F600";
    ASSERT_TRUE(platform::create_private_folders(folder).ok());
    const std::string file = folder + "\\v\u00e9ltaro.conf";
    ASSERT_TRUE(platform::write_private_file(file, "x").ok());
    EXPECT_EQ(scratch::read_file(path_of(file)), "x");
}

// One row for each case in which a file stands where a folder has to be created.
struct FolderFailure {
    const char* label;
    const char* fileInTheWay;  // created as a file first
    const char* folder;
    DWORD code;
};

void PrintTo(const FolderFailure& c, std::ostream* out) {
    *out << c.label;
}

class FolderFailures : public Files, public testing::WithParamInterface<FolderFailure> {};

TEST_P(FolderFailures, GiveTheSystemErrorText) {
    const auto& c = GetParam();
    // The file is made before the call, so either the folder's own name or one of its parents is
    // already taken.
    scratch::write_file(temp_.path() / c.fileInTheWay, "not a folder");
    auto made = platform::create_private_folders(temp_ / c.folder);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error_text(), os_error(c.code));
}

// The last argument names each instantiated test after its row's label; a file used as a parent
// also gives ERROR_ALREADY_EXISTS.
INSTANTIATE_TEST_SUITE_P(Cases, FolderFailures,
                         testing::Values(FolderFailure{"file_in_place", "Veltaro", "Veltaro",
                                                       ERROR_ALREADY_EXISTS},
                                         FolderFailure{"file_as_parent", "parent",
                                                       "parent\\Veltaro", ERROR_ALREADY_EXISTS}),
                         [](const auto& info) { return std::string(info.param.label); });

// A link in the place of the program's own folder or of the file is refused, and what it leads
// to stays as it was.
TEST_F(Files, RefusesALinkInTheOwnFoldersPlace) {
    // With or without a trailing backslash, the error names the link without the separator.
    for (const std::string& written : {link_fixture("link"), link_fixture("link") + "\\"}) {
        auto made = platform::create_private_folders(written);
        ASSERT_FALSE(made.ok()) << written;
        EXPECT_EQ(made.error_text(),
                  "refusing " + link_fixture("link") + ": it is a symbolic link");
    }
    // The folder the link leads to stays empty.
    EXPECT_THAT(names_in(path_of(link_fixture("folder"))), IsEmpty());
}

TEST_F(Files, RefusesALinkInTheFilesPlaceAndWritesNothing) {
    auto written = platform::write_private_file(link_fixture("link"), "the key");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "refusing " + link_fixture("link") + ": it is a symbolic link");
    EXPECT_THAT(names_in(path_of(link_fixture("folder"))), IsEmpty());
    // The folder holding the link must show no "link."-prefixed entry left behind by the refused
    // write.
    const auto names = names_in(path_of(link_fixture("")));
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& name) {
        return name.starts_with("link.");
    })) << "a new file was left beside the link";
}

// Above the program's own folder the links are the user's, such as a roaming folder moved
// elsewhere. Each run writes in a folder of its own there.
TEST_F(Files, AcceptsALinkAmongTheParents) {
    // The temp folder's own name gives this run a subfolder of its own under the shared roaming
    // fixture.
    const std::string own = scratch::text(temp_.path().filename());
    const std::string folder = link_fixture("roaming-link") + "\\" + own + "\\Veltaro";
    ASSERT_TRUE(platform::create_private_folders(folder).ok());
    ASSERT_TRUE(platform::write_private_file(folder + "\\veltaro.conf", "x").ok());
    EXPECT_EQ(scratch::read_file(path_of(link_fixture("roaming")) / own / "Veltaro/veltaro.conf"),
              "x");
    // That subfolder lies outside the TempFolder, so it is removed here by hand.
    scratch::fs::remove_all(path_of(link_fixture("roaming")) / own);
}

TEST_F(Files, RefusesPathsWithNulInsteadOfCuttingThem) {
    const std::string cut = temp_ / "cut";
    // The text before the NUL names "cut", which must not be created.
    auto made = platform::create_private_folders(cut + std::string("\0rest", 5));
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error_text(), "strings passed to WinAPI cannot contain NULs");
    auto written = platform::write_private_file(cut + std::string("\0.conf", 6), "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "strings passed to WinAPI cannot contain NULs");
    // Neither call created anything under the name before the NUL.
    EXPECT_FALSE(exists(path_of(cut)));
}

TEST_F(Files, WritesTheBytesAsTheyAreAndLeavesNothingElse) {
    const std::string path = temp_ / "veltaro.conf";
    // The 30 bytes include a CRLF, a NUL and 0xff, and all of them must be kept untranslated.
    const std::string bytes("[Interface]\r\nPrivateKey = k\0\xff\n", 30);
    ASSERT_TRUE(platform::write_private_file(path, bytes).ok());
    EXPECT_EQ(scratch::read_file(path_of(path)), bytes);
    // Only the target remains, so any temporary file the write used is gone.
    EXPECT_THAT(names_in(temp_.path()), ElementsAre("veltaro.conf"));
}

// A write killed before it could remove its new file leaves a copy of the key beside the file:
// the next write removes the files of exactly that name, and nothing else.
TEST_F(Files, AWriteRemovesTheNewFilesThatKilledWritesLeft) {
    const std::string path = temp_ / "veltaro.conf";
    // The left-over pattern is the target's name, a dot, 16 hex digits, then ".tmp".
    scratch::write_file(path_of(temp_ / "veltaro.conf.0123456789abcdef.tmp"), "PrivateKey = old");
    // These names each differ from the pattern in the hex length, the base name or the suffix, so
    // they must stay.
    for (const char* other : {"veltaro.conf.0123.tmp", "other.conf.0123456789abcdef.tmp",
                              "veltaro.conf.0123456789abcdef"}) {
        scratch::write_file(path_of(temp_ / other), "x");
    }
    // A folder carrying the pattern's name is not removed.
    scratch::fs::create_directory(path_of(temp_ / "veltaro.conf.aaaaaaaaaaaaaaaa.tmp"));
    ASSERT_TRUE(platform::write_private_file(path, "PrivateKey = new").ok());
    EXPECT_THAT(
        names_in(temp_.path()),
        ElementsAre("other.conf.0123456789abcdef.tmp", "veltaro.conf", "veltaro.conf.0123.tmp",
                    "veltaro.conf.0123456789abcdef", "veltaro.conf.aaaaaaaaaaaaaaaa.tmp"));
    EXPECT_EQ(scratch::read_file(path_of(path)), "PrivateKey = new");
}

TEST_F(Files, OverwritesWithoutLeavingATail) {
    const std::string path = temp_ / "veltaro.conf";
    // A 100000-byte write followed by "short" and then "" must truncate each time rather than
    // overwrite only the start.
    ASSERT_TRUE(platform::write_private_file(path, std::string(100000, 'x')).ok());
    ASSERT_TRUE(platform::write_private_file(path, "short").ok());
    EXPECT_EQ(scratch::read_file(path_of(path)), "short");
    ASSERT_TRUE(platform::write_private_file(path, "").ok());
    EXPECT_EQ(scratch::read_file(path_of(path)), "");
    EXPECT_THAT(names_in(temp_.path()), ElementsAre("veltaro.conf"));
}

TEST_F(Files, AFileThatCannotBeReplacedKeepsItsContentWhole) {
    const std::string path = temp_ / "veltaro.conf";
    ASSERT_TRUE(platform::write_private_file(path, "the earlier configuration").ok());
    {
        // Held open by someone who lets nobody else in.
        HANDLE held = CreateFileW(path_of(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // Share mode 0 keeps every other open out while the handle is held, so the replacement
        // cannot go through.
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        auto written = platform::write_private_file(path, "a new one");
        // The handle is closed before the assertions, so the file can still be read and the folder
        // removed afterwards.
        CloseHandle(held);
        ASSERT_FALSE(written.ok());
        EXPECT_THAT(written.error_text(), testing::EndsWith(")"));
    }
    // The earlier content survives whole, and no temporary file was left beside it.
    EXPECT_EQ(scratch::read_file(path_of(path)), "the earlier configuration");
    EXPECT_THAT(names_in(temp_.path()), ElementsAre("veltaro.conf"));
}

TEST_F(Files, WriteFailuresGiveTheSystemErrorText) {
    // A missing parent folder is reported as an error and is not created.
    auto missing_folder = platform::write_private_file(temp_ / "none\\veltaro.conf", "x");
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_EQ(missing_folder.error_text(), os_error(ERROR_PATH_NOT_FOUND));

    const std::string folder_in_place = temp_ / "veltaro.conf";
    // A folder occupying the file's name gives access denied and stays in place.
    scratch::fs::create_directory(path_of(folder_in_place));
    auto onto_folder = platform::write_private_file(folder_in_place, "x");
    ASSERT_FALSE(onto_folder.ok());
    EXPECT_EQ(onto_folder.error_text(), os_error(ERROR_ACCESS_DENIED));
    EXPECT_THAT(names_in(temp_.path()), ElementsAre("veltaro.conf"));
}

}  // namespace
