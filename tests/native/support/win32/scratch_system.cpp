/*
 * The Windows half of the scratch helpers. Names and values cross to the wide-character API as
 * UTF-8 converted through fs::path.
 */
#include <windows.h>

#include "support/scratch.hpp"

namespace scratch {

const char kSeparator = '\\';

void remove_tree(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    // Under Wine a program's end is seen a moment before its current folder is let go.
    for (int attempt = 0; ignored && attempt < 200; ++attempt) {
        Sleep(10);
        ignored.clear();
        fs::remove_all(path, ignored);
    }
}

std::optional<std::string> env_value(const std::string& name) {
    const std::wstring wide_name = path_of(name).wstring();
    // Cleared first so a zero size with ERROR_ENVVAR_NOT_FOUND marks an unset variable. A zero
    // size with any other error gives "".
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::string>("");
    std::wstring value(size, L'\0');
    // The first call's size counts the closing null, while the second call returns the character
    // count without it, so resize drops that null.
    value.resize(GetEnvironmentVariableW(wide_name.c_str(), value.data(), size));
    return text(fs::path(value));
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wide_name = path_of(name).wstring();
    // A null value removes the variable.
    SetEnvironmentVariableW(wide_name.c_str(), value ? path_of(*value).c_str() : nullptr);
}

}  // namespace scratch
