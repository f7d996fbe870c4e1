#include "bridge/page_scripts.hpp"

#include "bridge/invoke_init_template.hpp"
#include "encoding/script_literal.hpp"
#include "platform/os_name.hpp"

namespace shell {
namespace {

// The script's names for the channels.
std::string_view channel_form(PageChannel channel) {
    return channel == PageChannel::WebviewPostMessage ? "webview" : "webkit";
}

}  // namespace

std::string invoke_init_script(std::string_view invoke_key, PageChannel channel) {
    // The line break keeps the call apart from a comment that might end the file.
    return std::string(invoke_init_template()) + "\n(" + script_string_literal(kInternalsGlobal) +
           ", " + script_string_literal(kMessageChannel) + ", " +
           script_string_literal(channel_form(channel)) + ", " + script_string_literal(invoke_key) +
           ", " + script_string_literal(platform::os_name()) + ", " +
           script_string_literal(kChannelDataCommand) + ");\n";
}

}  // namespace shell
