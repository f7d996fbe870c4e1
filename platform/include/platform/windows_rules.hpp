#pragma once
// Windows' rules for starting a program, kept portable so that every machine tests them.
#include <string>
#include <string_view>
#include <vector>

namespace platform::windows {

// The name a program is looked for under: ".exe" is added to a name without a dot.
std::string search_name(std::string_view name);

// The command line that hands `arguments` to a program unchanged under the Microsoft C run
// time's parsing: the name in double quotes, then each argument after one blank.
std::string command_line(std::string_view program_name, const std::vector<std::string>& arguments);

}  // namespace platform::windows
