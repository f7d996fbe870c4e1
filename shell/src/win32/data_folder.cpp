/*
 * Finds or makes the webview's data folder: the identifier, checked to be one folder name, joined
 * to the user's local application-data folder.
 */
#include "win32/data_folder.hpp"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/files.hpp"
#include "platform/win32/wide_text.hpp"

namespace shell::win32 {
namespace {

// One folder name: no separator, drive or name that Windows keeps for itself.
bool names_one_folder(const std::string& name) {
    // Refusing ".", ".." and separators keeps the joined path one level below the parent.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

platform::Result<std::string> local_app_data() {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
    // A failed lookup and a path that converts to empty text end in the same error.
    std::string text = SUCCEEDED(result) ? platform::win32::to_utf8(path) : std::string();
    // Runs whether or not the lookup succeeded, so the buffer it returned is always released.
    CoTaskMemFree(path);
    if (text.empty())
        return platform::fail("the local application-data folder is unknown");
    return text;
}

}  // namespace

platform::Result<std::string> prepare_data_folder(const std::string& identifier) {
    if (!names_one_folder(identifier))
        return platform::fail("the application identifier cannot name a folder: " + identifier);
    // On failure the error is passed on unchanged.
    auto parent = local_app_data();
    if (!parent)
        return parent;
    const std::string path = platform::join_path(parent.value(), identifier);
    if (auto made = platform::create_private_folders(path); !made) {
        return platform::fail("cannot create the webview data folder " + path + ": " +
                              made.error_text());
    }
    return path;
}

}  // namespace shell::win32
