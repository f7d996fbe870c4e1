/*
 * Windows naming and command-line rules as pure text functions: which file names the system
 * refuses or opens as devices, the name searched for a program, the quoted command line built from
 * a program name and its arguments, and which paths are absolute.
 */
#include "platform/windows_rules.hpp"

#include <algorithm>
#include <array>

namespace platform::win32 {
namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded, so bytes of multi-byte UTF-8 compare exactly.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

// The names Windows opens as devices instead of files (the digits as UTF-8).
bool is_device_name(std::string_view stem) {
    static constexpr std::array<std::string_view, 4> kPlainDevices = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kPlainDevices) {
        if (equal_ignoring_ascii_case(stem, device))
            return true;
    }
    static constexpr std::array<std::string_view, 13> kPortDigits = {
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    for (std::string_view port : {std::string_view("COM"), std::string_view("LPT")}) {
        // After COM or LPT in any case, the rest must be exactly one entry of kPortDigits: "com1"
        // matches, while "COM10" and a bare "COM" do not.
        if (stem.size() < port.size() || !equal_ignoring_ascii_case(stem.substr(0, 3), port))
            continue;
        if (std::find(kPortDigits.begin(), kPortDigits.end(), stem.substr(3)) != kPortDigits.end())
            return true;
    }
    return false;
}

void append_argument(std::string& line, std::string_view argument) {
    // Only an empty argument or one holding a blank or tab is quoted; an empty one becomes "" so
    // that it still counts as an argument.
    const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
    if (quoted)
        line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            // Backslashes count as escapes only before a quote: double them there.
            if (c == '"')
                line.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        line += c;
    }
    if (quoted) {
        line.append(backslashes, '\\');
        line += '"';
    }
}

}  // namespace

bool is_unusable_file_name(std::string_view name) {
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
            return true;
        }
    }
    if (name.ends_with('.') || name.ends_with(' '))
        return true;
    // The device is what comes before the first dot, blanks at its end left out.
    std::string_view stem = name.substr(0, name.find('.'));
    while (stem.ends_with(' ')) stem.remove_suffix(1);
    // "nul.txt" and "Con .log" both reduce to a device stem. An empty name gives an empty stem,
    // which matches no device.
    return is_device_name(stem);
}

std::string search_name(std::string_view name) {
    std::string found(name);
    // Any dot, leading or inner, counts as an extension: "tool" becomes "tool.exe", while
    // "tool.v2" is kept as it is.
    if (name.find('.') == std::string_view::npos)
        found += ".exe";
    return found;
}

std::string command_line(std::string_view program_name, const std::vector<std::string>& arguments) {
    // The program name is wrapped in quotes as it stands, without the escaping that
    // append_argument applies.
    std::string line = "\"";
    line += program_name;
    line += '"';
    for (const auto& argument : arguments) {
        line += ' ';
        append_argument(line, argument);
    }
    return line;
}

}  // namespace platform::win32

namespace platform::win32 {

bool is_absolute_path(std::string_view path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // "C:\x" and "c:/x" are absolute, but "C:x" and "\x" are not. Two leading separators of either
    // kind cover shares and device paths.
    if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && separator(path[2]))
        return true;
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

}  // namespace platform::win32
