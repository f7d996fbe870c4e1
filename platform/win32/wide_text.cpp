/*
 * Converts between UTF-8 and the UTF-16 text of the wide Windows calls: to_wide relies on
 * MultiByteToWideChar, while to_utf8 walks the units itself, joining surrogate pairs and encoding
 * each code point through append_utf8.
 */
#include "platform/win32/wide_text.hpp"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace platform::win32 {
namespace {

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Two bytes carry 11 bits: U+00E9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool is_high_surrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::wstring to_wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    // Longer texts than an int can count do not reach the system through this program.
    const int length = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
    // Without an output buffer the call only reports how many units are needed; zero on failure
    // yields an empty result.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string to_utf8(std::wstring_view utf16) {
    std::string out;
    // Each unit yields at least one byte, so this is a lower bound.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const wchar_t unit = utf16[i];
        // A high unit followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (is_high_surrogate(unit) && i + 1 < utf16.size() && is_low_surrogate(utf16[i + 1])) {
            const char32_t code =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            append_utf8(out, code);
            ++i;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            // A lone surrogate becomes U+FFFD rather than invalid UTF-8.
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

}  // namespace platform::win32
