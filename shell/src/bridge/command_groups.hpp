#pragma once
// The shell's built-in command groups, reached by names of the form "plugin:<group>|<command>".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/invoke.hpp"

namespace shell {

class ChannelDataStore;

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

struct CommandGroup {
    // Called with the command's name inside the group; answers whether it knew the command.
    // A known command is always answered.
    using Handler = std::function<bool(std::string_view command, CommandCall call)>;

    std::string name;
    Handler handle;
};

// The group and command of a built-in command's name; nothing for any other name.
struct PluginCommandName {
    std::string_view group;
    std::string_view command;
};
[[nodiscard]] std::optional<PluginCommandName> split_plugin_command(std::string_view name);

class CommandGroups {
  public:
    // The groups the shell registers, in their order: paths, events, windows, webviews, the
    // application, resources, images, menus and channel data. There is no tray group.
    static CommandGroups builtin(ChannelDataStore& channel_data);

    // A later group of the same name is not reachable; names are unique by construction.
    void add(CommandGroup group);
    [[nodiscard]] std::vector<std::string_view> names() const;

    // Hands the call to its group; false when the name has no group or the group declines.
    [[nodiscard]] bool dispatch(CommandCall call) const;

  private:
    std::vector<CommandGroup> groups_;
};

}  // namespace shell
