#include "platform/environment.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"

namespace platform {

std::optional<std::string> get_env(const std::string& name) {
    if (name.empty() || win32::holds_nul(name) || name.find('=') != std::string::npos)
        return std::nullopt;
    const std::wstring wide_name = win32::to_wide(name);
    std::wstring value(128, L'\0');
    while (true) {
        // An empty value also reads as zero characters; only the error code tells it apart.
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return std::string();
        }
        if (length < value.size()) {
            value.resize(length);
            return win32::to_utf8(value);
        }
        value.resize(length);  // the size it needs, its ending NUL included
    }
}

}  // namespace platform
