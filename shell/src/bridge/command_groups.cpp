#include "bridge/command_groups.hpp"

#include <algorithm>
#include <utility>

#include "bridge/channel_data.hpp"
#include "bridge/command_gate.hpp"

namespace shell {
namespace {

// Groups whose commands the page never reaches with this shell's empty grants: they are
// registered so that a granted call finds its group, and they decline every command.
constexpr std::string_view kDecliningGroups[] = {
    group_names::kPath, group_names::kEvent,     group_names::kWindow, group_names::kWebview,
    group_names::kApp,  group_names::kResources, group_names::kImage,  group_names::kMenu,
};

bool decline(std::string_view, CommandCall) {
    return false;
}

}  // namespace

std::optional<PluginCommandName> split_plugin_command(std::string_view name) {
    if (!name.starts_with(kPluginPrefix))
        return std::nullopt;
    name.remove_prefix(kPluginPrefix.size());
    std::size_t bar = name.find('|');
    if (bar == std::string_view::npos || bar == 0)
        return std::nullopt;
    return PluginCommandName{name.substr(0, bar), name.substr(bar + 1)};
}

CommandGroups CommandGroups::builtin(ChannelDataStore& channel_data) {
    CommandGroups groups;
    for (std::string_view name : kDecliningGroups) groups.add({std::string(name), decline});
    groups.add(channel_data_group(channel_data));
    return groups;
}

void CommandGroups::add(CommandGroup group) {
    groups_.push_back(std::move(group));
}

std::vector<std::string_view> CommandGroups::names() const {
    std::vector<std::string_view> names;
    for (const CommandGroup& group : groups_) names.push_back(group.name);
    return names;
}

bool CommandGroups::dispatch(CommandCall call) const {
    std::optional<PluginCommandName> name = split_plugin_command(call.message.command);
    if (!name)
        return false;
    auto found = std::find_if(groups_.begin(), groups_.end(),
                              [&](const CommandGroup& group) { return group.name == name->group; });
    if (found == groups_.end())
        return false;
    // The name view points into the call, which the handler takes over.
    std::string command(name->command);
    return found->handle(command, std::move(call));
}

}  // namespace shell
