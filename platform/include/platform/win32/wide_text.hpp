#pragma once
// The system speaks UTF-16; the rest of the program UTF-8. Texts change form here only.
#include <string>
#include <string_view>

namespace platform::win32 {

// An invalid UTF-8 sequence becomes U+FFFD.
std::wstring to_wide(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::wstring_view utf16);

// The system reads a text only up to its first NUL.
inline bool holds_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

}  // namespace platform::win32
