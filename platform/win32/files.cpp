#include "platform/files.hpp"

#include <windows.h>

#include <optional>

#include "common/error_texts.hpp"
#include "common/new_file_names.hpp"
#include "common/system_error.hpp"
#include "common/write_in_full.hpp"
#include "platform/random.hpp"
#include "platform/win32/wide_text.hpp"
#include "platform/windows_rules.hpp"
#include "win32/unique_kernel_handle.hpp"

namespace platform {
namespace {

using win32::UniqueKernelHandle;

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool is_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Any reparse point counts as a link: a symbolic link, a junction. GetFileAttributesW reads the
// entry itself, not what it leads to.
bool is_link(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The attributes of what stands at the path, or nothing when nothing does.
Result<std::optional<DWORD>> attributes_of(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return std::optional<DWORD>(attributes);
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return std::optional<DWORD>();
    return fail(system_error_text(static_cast<int>(code)));
}

// The program's own folder, found in place: a folder itself, not a link to one.
Result<void> check_found_folder(const std::wstring& path, DWORD create_error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return fail(system_error_text(static_cast<int>(create_error)));
    if (is_link(attributes))
        return fail(error_texts::refused_path(win32::to_utf8(path), error_texts::kSymbolicLink));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return fail(system_error_text(static_cast<int>(create_error)));
    return {};
}

// Keeps the separator of a drive's root ("C:\"), which names the root, not its parent.
std::wstring without_trailing_separators(std::wstring path) {
    while (path.size() > 1 && is_separator(path.back()) && !(path.size() == 3 && path[1] == L':')) {
        path.pop_back();
    }
    return path;
}

// The folder holding `path`, or empty when the path has no parent to create.
std::wstring parent_of(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator == 0)
        return {};
    return without_trailing_separators(path.substr(0, separator));
}

// `own` marks the last folder of the path, the program's; the others are the user's, links or not.
Result<void> create_folder_chain(const std::wstring& path, bool own) {
    if (CreateDirectoryW(path.c_str(), nullptr))
        return {};
    DWORD code = GetLastError();
    if (code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND) {
        const std::wstring parent = parent_of(path);
        if (parent.empty() || parent == path)
            return fail(system_error_text(static_cast<int>(code)));
        if (auto made = create_folder_chain(parent, false); !made)
            return made;
        if (CreateDirectoryW(path.c_str(), nullptr))
            return {};
        code = GetLastError();
    }
    // It was there already, or someone else made it meanwhile; only a folder is accepted.
    if (own)
        return check_found_folder(path, code);
    if (is_folder(path))
        return {};
    return fail(system_error_text(static_cast<int>(code)));
}

constexpr std::wstring_view kNewFileSuffix = L".tmp";

// A name for the new content beside the file, so that renaming it over the file is one step.
Result<std::wstring> sibling_temp_path(const std::wstring& path) {
    auto suffix = random_hex(kNewFileRandomBytes);
    if (!suffix)
        return fail(suffix.error_text());
    return path + L"." + win32::to_wide(suffix.value()) + std::wstring(kNewFileSuffix);
}

// Removes the new files that earlier writes of this file left behind, killed before they could
// remove them: each holds a copy of the key. Only plain files of exactly that pattern go, never
// a folder or a link; nothing here is a failure of the write.
void remove_left_new_files(const std::wstring& path) {
    std::size_t cut = path.size();
    while (cut > 0 && !is_separator(path[cut - 1])) --cut;
    const std::wstring folder = path.substr(0, cut);
    const std::string prefix = win32::to_utf8(path.substr(cut)) + ".";
    const std::string suffix = win32::to_utf8(kNewFileSuffix);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((found.dwFileAttributes & kinds) == 0 &&
            is_new_file_name(win32::to_utf8(found.cFileName), prefix, suffix)) {
            DeleteFileW((folder + found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

Result<void> write_content(UniqueKernelHandle& file, std::string_view bytes) {
    auto written = write_in_full(bytes, [&](std::string_view rest) -> Result<std::size_t> {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
        DWORD taken = 0;
        if (!WriteFile(file.get(), rest.data(), chunk, &taken, nullptr))
            return fail(last_system_error_text());
        return static_cast<std::size_t>(taken);
    });
    if (!written)
        return written;
    // On the disk before it takes the file's name: a crash leaves the old file or the new one.
    if (!FlushFileBuffers(file.get()))
        return fail(last_system_error_text());
    if (!file.close())
        return fail(last_system_error_text());
    return {};
}

// Creates the file, which must not exist yet, with the bytes; on failure nothing stays.
Result<void> write_new_file(const std::wstring& path, std::string_view bytes) {
    // Default security; every kind of sharing, as for any file the user may look at meanwhile.
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return fail(last_system_error_text());
    auto written = write_content(file, bytes);
    if (!written) {
        file.reset();
        DeleteFileW(path.c_str());
    }
    return written;
}

}  // namespace

std::string join_path(std::string_view folder, std::string_view part) {
    if (folder.empty() || part.starts_with('\\') || part.starts_with('/'))
        return std::string(part);
    std::string joined(folder);
    if (joined.back() != '\\' && joined.back() != '/')
        joined += '\\';
    joined += part;
    return joined;
}

bool is_absolute_path(std::string_view path) {
    return win32::is_absolute_path(path);
}

Result<void> create_private_folders(std::string_view path) {
    if (win32::holds_nul(path))
        return fail(std::string(error_texts::kNulInWinapiString));
    return create_folder_chain(without_trailing_separators(win32::to_wide(path)), true);
}

Result<void> write_private_file(std::string_view path, std::string_view bytes) {
    if (win32::holds_nul(path))
        return fail(std::string(error_texts::kNulInWinapiString));
    const std::wstring target = win32::to_wide(path);
    // The rename would replace a link rather than follow it; it is refused before that.
    auto found = attributes_of(target);
    if (!found)
        return fail(found.error_text());
    if (found.value() && is_link(*found.value()))
        return fail(error_texts::refused_path(path, error_texts::kSymbolicLink));
    remove_left_new_files(target);
    auto temp = sibling_temp_path(target);
    if (!temp)
        return fail(temp.error_text());
    // Written whole or not at all: the new content goes to a file of its own first, which then
    // replaces the old one.
    if (auto written = write_new_file(temp.value(), bytes); !written)
        return written;
    if (!MoveFileExW(temp.value().c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        auto failure = fail(last_system_error_text());
        DeleteFileW(temp.value().c_str());
        return failure;
    }
    return {};
}

}  // namespace platform
