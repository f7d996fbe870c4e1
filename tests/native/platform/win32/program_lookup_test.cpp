/*
 * Tests platform::find_program on Windows. The search order is this executable's folder, then the
 * system folder, then the Windows folder, then each PATH entry, and the current folder is never
 * searched. ".exe" is added only to names without a dot, and a name with a folder part is returned
 * as given. place() writes files, including into the shared system folders, and the fixture's
 * destructor removes them. File names carry the process id so concurrent test processes do not
 * collide.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/program_lookup.hpp"
#include "support/win32/windows_test_support.hpp"

namespace {

using scratch::ScopedEnv;
using scratch::fs::path;

// A system call that fills a buffer with a folder's name.
template <class Fill>
std::string system_folder(Fill fill) {
    wchar_t buffer[MAX_PATH + 1];
    // fill returns the number of characters written, so the string ends before the terminating
    // NUL.
    return scratch::text(path(std::wstring(buffer, fill(buffer, MAX_PATH + 1))));
}

std::string own_folder() {
    wchar_t buffer[MAX_PATH + 1];
    // With a null module, GetModuleFileNameW gives this test executable's path, and its parent is
    // the first folder searched.
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH + 1);
    return scratch::text(path(std::wstring(buffer, length)).parent_path());
}

class ProgramLookup : public testing::Test {
  protected:
    // Errors are ignored, since a test may already have removed some placed files.
    ~ProgramLookup() override {
        std::error_code ignored;
        for (const auto& placed : placed_) scratch::fs::remove(scratch::path_of(placed), ignored);
    }

    // A file of that name in the folder, removed at the test's end; returns its path.
    std::string place(const std::string& folder, const std::string& name) {
        scratch::fs::create_directories(scratch::path_of(folder));
        const std::string file = folder + "\\" + name;
        scratch::write_file(scratch::path_of(file), "a program");
        placed_.push_back(file);
        return file;
    }

    // Names of this process's own, since the Windows folders are shared by every test.
    const std::string unique_ = "veltaro-lookup-" + std::to_string(GetCurrentProcessId());
    scratch::TempFolder temp_;

  private:
    std::vector<std::string> placed_;
};

TEST_F(ProgramLookup, EachPlaceComesBeforeTheOnesAfterIt) {
    const std::string name = unique_ + ".exe";
    // Listed in the order they must be found.
    const std::vector<std::string> places = {
        place(own_folder(), name),
        place(system_folder([](wchar_t* b, UINT n) { return GetSystemDirectoryW(b, n); }), name),
        place(system_folder([](wchar_t* b, UINT n) { return GetWindowsDirectoryW(b, n); }), name),
        place(temp_ / "on-path", name),
    };
    // A copy in the current folder, which lookup must never return.
    place(temp_ / "here", name);
    ScopedEnv path_env("PATH", temp_ / "on-path");
    scratch::ScopedCurrentFolder here(temp_.path() / "here");
    for (const std::string& expected : places) {
        auto found = platform::find_program(unique_);
        ASSERT_TRUE(found.ok()) << found.error_text();
        EXPECT_EQ(found.value(), expected);
        // Removing each file as it is found makes the next place in order the expected one.
        scratch::fs::remove(scratch::path_of(expected));
    }
    // Only the current folder holds it now.
    auto found = platform::find_program(unique_);
    ASSERT_FALSE(found.ok()) << found.value();
    EXPECT_EQ(found.error_text(), "program not found");
}

TEST_F(ProgramLookup, ExeIsAddedToANameWithoutADotOnly) {
    const std::string folder = temp_ / "bin";
    const std::string exe = place(folder, unique_ + ".exe");
    const std::string cmd = place(folder, unique_ + ".cmd");
    place(folder, unique_ + "-plain");
    ScopedEnv path_env("PATH", folder);
    struct Case {
        std::string name;
        std::optional<std::string> found;
    };
    // The last name has no dot, so it is looked for as "-plain.exe", which does not exist, even
    // though the plain file does.
    const Case cases[] = {
        {unique_, exe},
        {unique_ + ".exe", exe},
        {unique_ + ".cmd", cmd},
        {unique_ + "-plain", std::nullopt},  // looked for as "...-plain.exe"
    };
    for (const Case& c : cases) {
        auto found = platform::find_program(c.name);
        if (c.found) {
            ASSERT_TRUE(found.ok()) << c.name << ": " << found.error_text();
            EXPECT_EQ(found.value(), *c.found) << c.name;
        } else {
            EXPECT_FALSE(found.ok()) << c.name;
        }
    }
}

TEST_F(ProgramLookup, NeverSearchesTheCurrentFolder) {
    const std::string name = unique_ + ".exe";
    place(temp_.path().string(), name);
    const std::string here = place(temp_ / "here", name);
    scratch::ScopedCurrentFolder current(temp_.path());
    // Each entry would lead through the current folder or the current drive.
    const std::string folder = temp_ / "here";
    // Dropping the drive letter leaves a rooted path that resolves against the current drive.
    const std::string rooted = folder.substr(2);  // "\Users\...": the current drive's
    // "C:here" resolves against the drive's current folder, temp_ here, and so leads to
    // temp_\here.
    const std::string drive_relative = folder.substr(0, 2) + "here";
    for (const std::string& entry :
         {std::string(""), std::string(";"), std::string("."), std::string(".\\"),
          std::string("here"), std::string("here\\"), rooted, drive_relative}) {
        ScopedEnv path_env("PATH", entry);
        auto found = platform::find_program(unique_);
        ASSERT_FALSE(found.ok()) << "PATH=" << entry << " found " << found.value();
        EXPECT_EQ(found.error_text(), "program not found");
    }
    // The same folder given absolutely is found, which shows the failures above come from the
    // entries alone.
    ScopedEnv path_env("PATH", folder);
    EXPECT_EQ(platform::find_program(unique_).value(), here);
}

TEST_F(ProgramLookup, SkipsEmptyEntriesAndFolderOfThatName) {
    const std::string name = unique_ + ".exe";
    // A folder named like the program must be skipped in favour of the file in b.
    scratch::fs::create_directories(scratch::path_of(temp_ / ("a\\" + name)));
    const std::string tool = place(temp_ / "b", name);
    ScopedEnv path_env("PATH", ";;" + temp_ / "a" + ";;" + temp_ / "b" + ";");
    auto found = platform::find_program(unique_);
    ASSERT_TRUE(found.ok()) << found.error_text();
    EXPECT_EQ(found.value(), tool);
}

TEST_F(ProgramLookup, NoPathAtAllLeavesTheThreeFolders) {
    place(temp_ / "bin", unique_ + ".exe");
    // With PATH unset, only the three fixed folders are searched, and none of them holds the
    // program.
    ScopedEnv path_env("PATH", std::nullopt);
    auto found = platform::find_program(unique_);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error_text(), "program not found");
}

TEST_F(ProgramLookup, ANameWithAFolderIsUsedAsItIs) {
    // Names with a separator or a drive prefix are returned with no search and no ".exe" added, so
    // "bin\\tool" stays as it is.
    for (const char* name : {"C:\\Tools\\tool.exe", "bin\\tool", "./tool", "C:tool"}) {
        auto found = platform::find_program(name);
        ASSERT_TRUE(found.ok()) << name;
        EXPECT_EQ(found.value(), name);
    }
}

}  // namespace
