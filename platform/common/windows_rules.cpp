#include "platform/windows_rules.hpp"

namespace platform::windows {
namespace {

void append_argument(std::string& line, std::string_view argument) {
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

std::string search_name(std::string_view name) {
    std::string found(name);
    if (name.find('.') == std::string_view::npos)
        found += ".exe";
    return found;
}

std::string command_line(std::string_view program_name, const std::vector<std::string>& arguments) {
    std::string line = "\"";
    line += program_name;
    line += '"';
    for (const auto& argument : arguments) {
        line += ' ';
        append_argument(line, argument);
    }
    return line;
}

}  // namespace platform::windows
