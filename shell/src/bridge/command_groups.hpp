#pragma once
// The shell's built-in command groups, reached by names of the form "plugin:<group>|<command>".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command_group_names.hpp"
#include "shell/invoke.hpp"

namespace shell {

class ChannelDataStore;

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
