// The webview's data folder lies in the user's local application-data folder, named after the
// identifier; an identifier that cannot name one folder there is refused.
#include "win32/data_folder.hpp"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::filesystem::path local_app_data() {
    PWSTR path = nullptr;
    EXPECT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)));
    std::filesystem::path folder(path != nullptr ? path : L"");
    CoTaskMemFree(path);
    return folder;
}

TEST(DataFolder, NamedAfterTheIdentifierInLocalAppData) {
    const std::filesystem::path expected = local_app_data() / "test.win32-host.data-folder";
    std::filesystem::remove_all(expected);
    auto made = shell::win32::prepare_data_folder("test.win32-host.data-folder");
    ASSERT_TRUE(made) << made.error_text();
    EXPECT_EQ(std::filesystem::path(made.value()), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    // A second start finds it made.
    EXPECT_TRUE(shell::win32::prepare_data_folder("test.win32-host.data-folder"));
    std::filesystem::remove_all(expected);
}

TEST(DataFolder, RefusesIdentifiersThatNameNoSingleFolder) {
    for (const char* identifier : {"", ".", "..", "a/b", "a\\b", "C:x", "a*b", "a?b", "a|b"}) {
        auto made = shell::win32::prepare_data_folder(identifier);
        ASSERT_FALSE(made) << identifier;
        EXPECT_EQ(made.error_text(),
                  std::string("the application identifier cannot name a folder: ") + identifier);
    }
}

}  // namespace
