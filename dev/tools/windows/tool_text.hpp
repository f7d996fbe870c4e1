#pragma once
// What the Windows test programs (the stand-in tools and the platform tests' probe) need to
// read their environment and report in UTF-8. Written with the system's calls directly, not the
// platform layer's, so that a fault there cannot hide itself in what they report.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tool_text {

inline std::string utf8(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

inline std::optional<std::wstring> environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::wstring(value);
}

}  // namespace tool_text
