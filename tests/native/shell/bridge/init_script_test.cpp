// The initialisation script's call: the names the page relies on, the channel that the host
// names, the run's key and the system's name, as the page's JavaScript reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge/page_scripts.hpp"

namespace {

using nlohmann::json;

// The arguments of the call that ends the script, read as JSON (the literals are JSON strings).
json call_arguments(const std::string& script) {
    const auto call = script.rfind("\n(");
    const auto end = script.rfind(");");
    if (call == std::string::npos || end == std::string::npos || end < call)
        return nullptr;
    return json::parse("[" + script.substr(call + 2, end - call - 2) + "]", nullptr, false);
}

TEST(InitScript, IsCalledWithTheHostsChannelTheKeyAndTheSystemsName) {
    struct Case {
        shell::PageChannel channel;
        const char* form;
    };
    const Case cases[] = {
        {shell::PageChannel::WebkitMessageHandler, "webkit"},
        {shell::PageChannel::WebviewPostMessage, "webview"},
    };
    // A key that a careless literal would break out of.
    const std::string key = "a\"b</script>\\c";
    for (const Case& c : cases) {
        const json arguments = call_arguments(shell::invoke_init_script(key, c.channel));
        EXPECT_EQ(arguments, json::array({"__shellInternals", "shellInvoke", c.form, key,
                                          VELTARO_PAGE_OS_NAME, "plugin:channel|fetch"}))
            << c.form;
    }
}

}  // namespace
