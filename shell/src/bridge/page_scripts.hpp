#pragma once
// The page initialisation script and the names that page code relies on.
#include <string>
#include <string_view>

namespace shell {

// The global object that the initialisation script defines before any page script runs.
inline constexpr std::string_view kInternalsGlobal = "__shellInternals";
// The script-message channel that carries command calls to the native side.
inline constexpr std::string_view kMessageChannel = "shellInvoke";
// The built-in command that hands the page pending channel data.
inline constexpr std::string_view kChannelDataCommand = "plugin:channel|fetch";

// How the page posts on the shell's channel, which its web engine offers.
enum class PageChannel {
    WebkitMessageHandler,  // window.webkit.messageHandlers[kMessageChannel].postMessage(text)
    WebviewPostMessage,    // window.chrome.webview.postMessage(text)
};

// The initialisation script (shell/page/invoke-init.js), called with the names above, the
// page's channel, the run's invoke key and the system's name.
std::string invoke_init_script(std::string_view invoke_key, PageChannel channel);

}  // namespace shell
