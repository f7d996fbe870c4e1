/*
 * Tests platform::find_program on POSIX by building throw-away folders that hold a small runnable
 * script, then pointing PATH at them through ScopedEnv, which restores the variable when it goes
 * out of scope. make_tool creates a folder under the fixture's TempFolder and writes "probe-tool"
 * into it. The tests check which PATH entry wins, that empty and relative entries are ignored, and
 * that entries holding something unrunnable are passed over. They also check that a symlink comes
 * back under its own path and that the executable's own folder is searched before PATH.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/program_lookup.hpp"
#include "support/posix/scratch_posix.hpp"

namespace {

class ProgramLookup : public testing::Test {
  protected:
    // Creates the folder if needed and returns the script's full path, which tests use as the
    // expected lookup result.
    std::string make_tool(const std::string& folder) {
        scratch::fs::create_directories(temp_ / folder);
        std::string path = temp_ / (folder + "/probe-tool");
        scratch::write_script(path, "exit 0");
        return path;
    }

    scratch::TempFolder temp_;
};

TEST_F(ProgramLookup, FirstPathEntryHoldingTheFileWins) {
    make_tool("second");
    std::string third = make_tool("third");
    scratch::fs::create_directories(temp_ / "first");
    // "first" exists but is empty, and "third" comes before "second", so the search must pass over
    // the empty folder and return the copy in third even though second holds one too.
    scratch::ScopedEnv path("PATH",
                            temp_ / "first" + ":" + temp_ / "third" + ":" + temp_ / "second");
    auto found = platform::find_program("probe-tool");
    ASSERT_TRUE(found.ok()) << found.error_text();
    EXPECT_EQ(found.value(), third);
}

TEST_F(ProgramLookup, NeverSearchesTheCurrentFolder) {
    make_tool("here");
    // The tool sits in the current folder, so any lookup that resolved an entry against it would
    // succeed and fail the test.
    scratch::ScopedCurrentFolder here(temp_.path() / "here");
    // Empty and relative entries would both mean the current folder.
    for (const char* entry : {"", ":", ".", "./", "here", "::.:"}) {
        scratch::ScopedEnv path("PATH", entry);
        auto found = platform::find_program("probe-tool");
        // found.value() is printed only when the lookup wrongly succeeded.
        ASSERT_FALSE(found.ok()) << "PATH=" << entry << " found " << found.value();
        EXPECT_EQ(found.error_text(), "program not found");
    }
}

TEST_F(ProgramLookup, SkipsEmptyEntriesAndFindsLaterOnes) {
    std::string tool = make_tool("bin");
    // PATH "::<bin>:" has empty entries before and after the one real folder.
    scratch::ScopedEnv path("PATH", "::" + temp_ / "bin" + ":");
    auto found = platform::find_program("probe-tool");
    ASSERT_TRUE(found.ok()) << found.error_text();
    EXPECT_EQ(found.value(), tool);
}

// What stands under the program's name in an earlier PATH folder and cannot be run: the
// lookup goes on to the next folder, as a shell does.
TEST_F(ProgramLookup, WhatCannotBeRunDoesNotHideTheProgramFurtherOn) {
    struct Case {
        const char* label;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { scratch::fs::create_directories(path); }},
        {"file_without_the_right_to_run",
         [](const std::string& path) {
             scratch::write_script(path, "exit 0");
             scratch::fs::permissions(
                 path, scratch::fs::perms::owner_read | scratch::fs::perms::owner_write);
         }},
        {"fifo", [](const std::string& path) { mkfifo(path.c_str(), 0700); }},
    };
    // The runnable copy in "b" is the one each case must reach after passing the blocker in the
    // earlier folder.
    std::string tool = make_tool("b");
    for (const Case& c : cases) {
        // A fresh TempFolder for each case keeps one case's blocker out of the next.
        scratch::TempFolder first;
        c.make(first / "probe-tool");
        scratch::ScopedEnv path("PATH", scratch::text(first.path()) + ":" + temp_ / "b");
        auto found = platform::find_program("probe-tool");
        ASSERT_TRUE(found.ok()) << c.label << ": " << found.error_text();
        EXPECT_EQ(found.value(), tool) << c.label;
    }
}

TEST_F(ProgramLookup, ALinkToARunnableFileIsTheProgram) {
    std::string tool = make_tool("b");
    scratch::fs::create_directories(temp_ / "a");
    // The link's own path is expected rather than its target, so the result is not the resolved
    // link.
    scratch::fs::create_symlink(tool, temp_ / "a/probe-tool");
    scratch::ScopedEnv path("PATH", temp_ / "a" + ":" + temp_ / "b");
    auto found = platform::find_program("probe-tool");
    ASSERT_TRUE(found.ok()) << found.error_text();
    EXPECT_EQ(found.value(), temp_ / "a/probe-tool");
}

TEST_F(ProgramLookup, NoPathAtAllFindsNothing) {
    // nullopt unsets PATH entirely, which differs from an empty value, and even a common name such
    // as "sh" is then not found.
    scratch::ScopedEnv path("PATH", std::nullopt);
    auto found = platform::find_program("sh");
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error_text(), "program not found");
}

TEST_F(ProgramLookup, TheExecutablesOwnFolderComesBeforePath) {
    // On Linux, /proc/self/exe names the running test binary, and the probe script is written
    // beside it.
    auto own_folder = scratch::fs::read_symlink("/proc/self/exe").parent_path();
    // The process id in the name keeps concurrent runs from clashing in the shared folder.
    const std::string name = "veltaro-lookup-probe-" + std::to_string(getpid());
    const auto own_copy = own_folder / name;
    scratch::write_script(own_copy, "exit 0");
    scratch::fs::create_directories(temp_ / "bin");
    scratch::write_script(temp_ / ("bin/" + name), "exit 0");
    scratch::ScopedEnv path("PATH", temp_ / "bin");
    auto found = platform::find_program(name);
    std::error_code ignored;
    // The copy is removed before the assertions, so a failing assertion does not leave it beside
    // the binary.
    scratch::fs::remove(own_copy, ignored);
    ASSERT_TRUE(found.ok()) << found.error_text();
    // Both folders hold the name, and the copy next to the executable wins over the PATH entry.
    EXPECT_EQ(found.value(), own_copy.string());
}

}  // namespace
