#include "shell/page_scripts.hpp"

#include "invoke_init_template.hpp"
#include "shell/script_literal.hpp"

namespace shell {

std::string invoke_init_script(std::string_view invoke_key) {
    // The line break keeps the call apart from a comment that might end the file.
    return std::string(invoke_init_template()) + "\n(" + script_string_literal(kInternalsGlobal) +
           ", " + script_string_literal(kMessageChannel) + ", " +
           script_string_literal(invoke_key) + ", " + script_string_literal(kOsName) + ", " +
           script_string_literal(kChannelDataCommand) + ");\n";
}

}  // namespace shell
