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
// The operating system's name as the page sees it.
inline constexpr std::string_view kOsName = "linux";

// The initialisation script (shell/page/invoke-init.js), called with the names above and the
// run's invoke key.
std::string invoke_init_script(std::string_view invoke_key);

}  // namespace shell
