/*
 * Resolves a bare program name to a file by searching, in order, the running program's own folder,
 * the system folder, the Windows folder and then the entries of PATH. system_text wraps the
 * buffer-filling Windows calls, and each folder helper converts its answer to UTF-8.
 * is_fully_qualified is handed to path_list_entries and is_existing_file to first_in_folders as
 * their tests.
 */
#include "common/program_lookup.hpp"

#include <windows.h>

#include <optional>
#include <vector>

#include "common/error_texts.hpp"
#include "common/program_search.hpp"
#include "platform/environment.hpp"
#include "platform/win32/wide_text.hpp"
#include "platform/windows_rules.hpp"

namespace platform {
namespace {

// A system call that fills a buffer and answers the length it wrote, or the size it needs.
template <class Fill>
std::optional<std::wstring> system_text(Fill fill) {
    // Starts at MAX_PATH units and doubles until the answer fits; a path needing 300 units is
    // retried with 520.
    std::wstring text(MAX_PATH, L'\0');
    while (true) {
        const UINT length = fill(text.data(), static_cast<UINT>(text.size()));
        // Zero means the call failed, not an empty text.
        if (length == 0)
            return std::nullopt;
        // Only a length strictly below the buffer size proves the whole text and its terminator
        // fit; resizing drops the unused zeros.
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

std::optional<std::string> own_executable_folder() {
    auto path = system_text([](wchar_t* buffer, UINT size) -> UINT {
        // A null module asks for the running executable's own file.
        const DWORD length = GetModuleFileNameW(nullptr, buffer, size);
        // A cut-off name fills the buffer whole: ask again with more room.
        return length == size ? size : length;
    });
    if (!path)
        return std::nullopt;
    // Either separator is accepted; "C:\Apps\tool.exe" ends at "C:\Apps", without the trailing
    // separator.
    const auto separator = path->find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return std::nullopt;
    return win32::to_utf8(std::wstring_view(*path).substr(0, separator));
}

std::optional<std::string> system_folder() {
    auto path =
        system_text([](wchar_t* buffer, UINT size) { return GetSystemDirectoryW(buffer, size); });
    return path ? std::optional(win32::to_utf8(*path)) : std::nullopt;
}

std::optional<std::string> windows_folder() {
    auto path =
        system_text([](wchar_t* buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); });
    return path ? std::optional(win32::to_utf8(*path)) : std::nullopt;
}

// "C:\..." or "\\server\share\...": anything else leads through the current folder or drive.
bool is_fully_qualified(std::string_view path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    // Two leading separators count as a UNC path.
    if (path.size() >= 2 && separator(path[0]) && separator(path[1]))
        return true;
    // "C:\x" qualifies, but "C:x" is relative to the drive's current folder and does not.
    return path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

bool is_existing_file(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(win32::to_wide(path).c_str());
    // Missing or unreadable paths and folders both fail.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

Result<std::string> find_program(std::string_view name) {
    std::string wanted(name);
    // A name with a separator or drive colon is used as given, without any search.
    if (wanted.find_first_of("\\/:") != std::string::npos)
        return wanted;
    if (wanted.empty() || win32::holds_nul(wanted))
        return fail(std::string(error_texts::kProgramNotFound));
    wanted = win32::search_name(wanted);
    std::vector<std::string> folders;
    // A folder whose lookup fails is skipped rather than ending the search.
    for (auto folder : {own_executable_folder(), system_folder(), windows_folder()}) {
        if (folder)
            folders.push_back(std::move(*folder));
    }
    // An unset PATH counts as empty; entries are split at ';'.
    for (auto& entry : path_list_entries(get_env("PATH").value_or(""), ';', is_fully_qualified))
        folders.push_back(std::move(entry));
    return first_in_folders(folders, wanted, is_existing_file);
}

}  // namespace platform
