#pragma once
// Windows' rules for file names and for starting a program, kept portable so that every machine
// tests them.
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// Whether Windows cannot hold the text as the name of a file in a folder: it holds a character
// below U+0020 or one of <>:"/\|?*, ends with a dot or a blank, or names a device (CON, PRN,
// AUX, NUL, COM0 to COM9, LPT0 to LPT9, COM or LPT with a superscript digit), in any letter case
// and also with an extension ("nul.txt") or blanks before it.
bool is_unusable_file_name(std::string_view name);

// Whether Windows reads the path the same whatever the current folder and drive: "C:\..." (or
// "C:/..."), or a share or device path beginning with two separators. "C:x" and "\x" lean on
// the current folder of a drive, or on the current drive.
bool is_absolute_path(std::string_view path);

// The name a program is looked for under: ".exe" is added to a name without a dot.
std::string search_name(std::string_view name);

// The command line that hands `arguments` to a program unchanged under the Microsoft C run
// time's parsing: the name in double quotes, then each argument after one blank.
std::string command_line(std::string_view program_name, const std::vector<std::string>& arguments);

}  // namespace platform::win32
