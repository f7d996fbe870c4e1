// The lookup steps both systems share: which PATH entries count, and which folder wins.
#include "common/program_search.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace {

using Entries = std::vector<std::string>;

// A filter that keeps only entries beginning with a slash, so empty and relative entries are
// dropped.
bool starts_with_slash(std::string_view entry) {
    return entry.starts_with('/');
}

// A filter that keeps every entry, empty ones included, to show the split itself.
bool any(std::string_view) {
    return true;
}

TEST(PathListEntries, KeepsTheAcceptedEntriesInOrder) {
    struct Case {
        const char* list;
        char separator;
        bool (*keep)(std::string_view);
        Entries entries;
    };
    // In the third case ';' is the separator, so the colon stays inside "/b:/c".
    const Case cases[] = {
        {"/usr/bin:/bin", ':', starts_with_slash, {"/usr/bin", "/bin"}},
        {"/a::bin:./b:/c:", ':', starts_with_slash, {"/a", "/c"}},
        {"/a;/b:/c", ';', starts_with_slash, {"/a", "/b:/c"}},
        {"", ':', starts_with_slash, {}},
        // Empty entries are entries too, at either end and between two separators.
        {":a::", ':', any, {"", "a", "", ""}},
        {"", ';', any, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::path_list_entries(c.list, c.separator, c.keep), c.entries) << c.list;
    }
}

TEST(FirstInFolders, TheFirstFolderHoldingTheFileWins) {
    const Entries folders{"/one", "/two", "/three"};
    const std::set<std::string> files{platform::join_path("/two", "tool"),
                                      platform::join_path("/three", "tool")};
    Entries asked;
    // Records each path it is asked about, so the test can see that the search stops at the first
    // hit.
    const auto is_file = [&](const std::string& path) {
        asked.push_back(path);
        return files.contains(path);
    };

    auto found = platform::first_in_folders(folders, "tool", is_file);
    ASSERT_TRUE(found) << found.error_text();
    EXPECT_EQ(found.value(), platform::join_path("/two", "tool"));
    // "/three" is never probed, since "/two" already held the file.
    EXPECT_EQ(asked,
              (Entries{platform::join_path("/one", "tool"), platform::join_path("/two", "tool")}));
}

TEST(FirstInFolders, NoFolderHoldingTheFileIsProgramNotFound) {
    const auto no_file = [](const std::string&) { return false; };
    // An empty folder list and a list in which no folder holds the file give the same error.
    for (const Entries& folders : {Entries{}, Entries{"/one", "/two"}}) {
        auto found = platform::first_in_folders(folders, "tool", no_file);
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error_text(), "program not found");
    }
}

}  // namespace
