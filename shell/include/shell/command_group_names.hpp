#pragma once
#include <string_view>

namespace shell {

// The names of the built-in groups whose commands the permission table covers, as a call
// writes them ("plugin:<name>|<command>").
namespace group_names {
inline constexpr std::string_view kPath = "path";
inline constexpr std::string_view kEvent = "event";
inline constexpr std::string_view kWindow = "window";
inline constexpr std::string_view kWebview = "webview";
inline constexpr std::string_view kApp = "app";
inline constexpr std::string_view kResources = "resources";
inline constexpr std::string_view kImage = "image";
inline constexpr std::string_view kMenu = "menu";
// The tray group has commands and permissions, but the shell never registers it.
inline constexpr std::string_view kTray = "tray";
}  // namespace group_names

}  // namespace shell
