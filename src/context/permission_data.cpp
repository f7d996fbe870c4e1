// The catalogue of the shell's built-in commands, produced from each group's command list
// by the naming rule: for a command, "allow-<name with dashes>" allows it and
// "deny-<name with dashes>" denies it.
#include "context/permission_data.hpp"

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>
#include <vector>

#include "shell/command_group_names.hpp"

namespace veltaro {
namespace {

namespace names = shell::group_names;

// One group's input to the catalogue. Each command in commands becomes one allow- and one deny-
// permission. Each name in defaultCommands becomes a member of the entry's default group, kept in
// stored order, not sorted.
struct GroupData {
    std::string_view group;  // the shell's name of the group
    // Any order will do: group_entry sorts its own copy before adding permissions.
    std::span<const std::string_view> commands;
    // The commands whose allow- permission the default group names, in its stored order.
    std::span<const std::string_view> defaultCommands;
};

// The name of every entry's default group, and the last part of each member of the core default
// group.
constexpr std::string_view kDefaultGroup = "default";

// Listed alphabetically, but nothing depends on that, since group_entry sorts by the dashed form.
constexpr std::string_view kAppCommands[] = {
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "shell_version",
    "supports_multiple_windows",
    "version",
};
// Eight of the group's fifteen commands. The others, such as app_hide, still get allow- and deny-
// permissions but stay out of the default group.
constexpr std::string_view kAppDefault[] = {
    "version",         "name",
    "shell_version",   "identifier",
    "bundle_type",     "register_listener",
    "remove_listener", "supports_multiple_windows",
};

constexpr std::string_view kEventCommands[] = {"emit", "emit_to", "listen", "unlisten"};
// The same four commands as kEventCommands, in another order, so the default group starts with
// allow-listen.
constexpr std::string_view kEventDefault[] = {"listen", "unlisten", "emit", "emit_to"};

constexpr std::string_view kImageCommands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
// The same five commands, with new listed first.
constexpr std::string_view kImageDefault[] = {"new", "from_bytes", "from_path", "rgba", "size"};

// Used as both the command list and the default list in kGroups, so every menu command's allow-
// identifier is in the default group.
constexpr std::string_view kMenuDefault[] = {
    "new",
    "append",
    "prepend",
    "insert",
    "remove",
    "remove_at",
    "items",
    "get",
    "popup",
    "create_default",
    "set_as_app_menu",
    "set_as_window_menu",
    "text",
    "set_text",
    "is_enabled",
    "set_enabled",
    "set_accelerator",
    "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp",
    "is_checked",
    "set_checked",
    "set_icon",
};

constexpr std::string_view kPathCommands[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory",
};
// The same eight commands as kPathCommands, in the order the default group lists them.
constexpr std::string_view kPathDefault[] = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute",
};

// One command serving as its own default list, giving allow-close and deny-close, and a default
// group holding allow-close.
constexpr std::string_view kResourcesCommands[] = {"close"};

// Like kMenuDefault, this is both lists, so all twelve tray commands are allowed by the default
// group.
constexpr std::string_view kTrayDefault[] = {
    "new",
    "get_by_id",
    "remove_by_id",
    "set_icon",
    "set_menu",
    "set_tooltip",
    "set_title",
    "set_visible",
    "set_temp_dir_path",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_show_menu_on_left_click",
};

constexpr std::string_view kWebviewCommands[] = {
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
};
// Only four of the eighteen webview commands; the rest, such as create_webview, exist only as
// allow-/deny- pairs.
constexpr std::string_view kWebviewDefault[] = {
    "get_all_webviews",
    "webview_position",
    "webview_size",
    "internal_toggle_devtools",
};

// Commands absent from kWindowDefault, such as close, create and every set_ command, exist only as
// allow-/deny- pairs.
constexpr std::string_view kWindowCommands[] = {
    "activity_name",
    "available_monitors",
    "center",
    "close",
    "create",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "hide",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "maximize",
    "minimize",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "request_user_attention",
    "scale_factor",
    "scene_identifier",
    "set_always_on_bottom",
    "set_always_on_top",
    "set_background_color",
    "set_badge_count",
    "set_badge_label",
    "set_closable",
    "set_content_protected",
    "set_cursor_grab",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_decorations",
    "set_effects",
    "set_enabled",
    "set_focus",
    "set_focusable",
    "set_fullscreen",
    "set_icon",
    "set_ignore_cursor_events",
    "set_max_size",
    "set_maximizable",
    "set_min_size",
    "set_minimizable",
    "set_overlay_icon",
    "set_position",
    "set_progress_bar",
    "set_resizable",
    "set_shadow",
    "set_simple_fullscreen",
    "set_size",
    "set_size_constraints",
    "set_skip_taskbar",
    "set_theme",
    "set_title",
    "set_title_bar_style",
    "set_visible_on_all_workspaces",
    "show",
    "start_dragging",
    "start_resize_dragging",
    "theme",
    "title",
    "toggle_maximize",
    "unmaximize",
    "unminimize",
};
// Twenty-eight members, mostly queries plus internal_toggle_maximize; none of the set_ commands is
// among them.
constexpr std::string_view kWindowDefault[] = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize",
};

// In ascending key order, the order in which the catalogue receives them. Where every command
// of a group is in its default group, the default list is the command list.
constexpr GroupData kGroups[] = {
    {names::kApp, kAppCommands, kAppDefault},
    {names::kEvent, kEventCommands, kEventDefault},
    {names::kImage, kImageCommands, kImageDefault},
    {names::kMenu, kMenuDefault, kMenuDefault},
    {names::kPath, kPathCommands, kPathDefault},
    {names::kResources, kResourcesCommands, kResourcesCommands},
    {names::kTray, kTrayDefault, kTrayDefault},
    {names::kWebview, kWebviewCommands, kWebviewDefault},
    {names::kWindow, kWindowCommands, kWindowDefault},
};

// The `core` entry's default group names these groups' default groups, in this order.
constexpr std::string_view kCoreMembers[] = {
    names::kPath,  names::kEvent,     names::kWindow, names::kWebview, names::kApp,
    names::kImage, names::kResources, names::kMenu,   names::kTray,
};
// The key of the entry that gathers the others' default groups, and the first part of every group
// entry's key.
constexpr std::string_view kCoreKey = "core";

// A group's entry is keyed "core:<group>".
std::string entry_key(std::string_view group) {
    // For example, the input "window" gives "core:window".
    return std::string(kCoreKey) + ":" + std::string(group);
}

// Identifiers use dashes while the raw command names keep underscores.
std::string with_dashes(std::string_view command) {
    std::string name(command);
    // Every underscore becomes a dash and other bytes stay as they are, so set_always_on_top
    // becomes set-always-on-top. A name without underscores comes back unchanged.
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

shell::PermissionGroup default_group(std::vector<std::string> members) {
    // The second field is left empty, and the members keep the order the caller gave.
    return shell::PermissionGroup{std::string(kDefaultGroup), "", std::move(members)};
}

// The identifier is the dashed form, while the allowed or denied lists hold the raw underscored
// command name.
shell::PermissionEntry permission(std::string identifier, std::vector<std::string> allowed,
                                  std::vector<std::string> denied) {
    shell::PermissionEntry entry;
    entry.identifier = std::move(identifier);
    entry.allowedCommands = std::move(allowed);
    entry.deniedCommands = std::move(denied);
    return entry;
}

void add_permission(shell::PluginPermissions& entry, shell::PermissionEntry permission) {
    // A copy, because the identifier is needed both as the key and inside the moved permission.
    // Reading it from permission in the same call would depend on the order in which arguments are
    // evaluated.
    std::string identifier = permission.identifier;
    bool replaced = entry.add_permission(std::move(identifier), std::move(permission)).has_value();
    // A returned value means the identifier was already present. Without NDEBUG the assert stops
    // the program; with it, the cast keeps the unused variable from warning.
    assert(!replaced && "every permission identifier is unique within its entry");
    (void)replaced;
}

// For event, the default group holds allow-listen, allow-unlisten, allow-emit and allow-emit-to.
// The permissions then go allow-emit, allow-emit-to, allow-listen, allow-unlisten, followed by
// deny-emit and the rest in the same order.
shell::PluginPermissions group_entry(const GroupData& group) {
    shell::PluginPermissions entry;
    std::vector<std::string> members;
    for (std::string_view command : group.defaultCommands)
        members.push_back(allow_identifier(command));
    entry.defaultGroup = default_group(std::move(members));

    // allow- before deny-, each run in ascending byte order of the identifiers.
    std::vector<std::string_view> commands(group.commands.begin(), group.commands.end());
    std::sort(commands.begin(), commands.end(), [](std::string_view a, std::string_view b) {
        // Compares the dashed forms, which follow the shared allow- or deny- prefix, so the
        // permissions land in their identifiers' byte order. For example, set_max_size comes
        // before set_maximizable because '-' sorts below 'i'.
        return shell::ByteOrder{}(with_dashes(a), with_dashes(b));
    });
    for (std::string_view command : commands) {
        // All allow- permissions come first, in the sorted order.
        add_permission(entry, permission(allow_identifier(command), {std::string(command)}, {}));
    }
    for (std::string_view command : commands) {
        // Then come the deny- permissions in the same order, so N commands give 2N permissions,
        // for example 16 for path's 8.
        add_permission(entry, permission(deny_identifier(command), {}, {std::string(command)}));
    }
    return entry;
}

// Holds no permissions of its own, only a default group naming the other entries' default groups.
// Each member is entry_key(group) followed by ":default", in kCoreMembers order rather than
// kGroups order.
shell::PluginPermissions core_entry() {
    std::vector<std::string> members;
    for (std::string_view group : kCoreMembers)
        members.push_back(entry_key(group) + ":" + std::string(kDefaultGroup));
    shell::PluginPermissions entry;
    entry.defaultGroup = default_group(std::move(members));
    return entry;
}

void add_entry(shell::CommandPermissionTable& table, std::string_view key,
               shell::PluginPermissions entry) {
    // As with add_permission, a returned value means the key was already taken; the assert checks
    // for it only in builds without NDEBUG.
    bool replaced = table.add_entry(std::string(key), std::move(entry)).has_value();
    assert(!replaced && "every catalogue key is unique");
    (void)replaced;
}

}  // namespace

std::string allow_identifier(std::string_view command) {
    // For example, emit_to gives allow-emit-to.
    return "allow-" + with_dashes(command);
}

std::string deny_identifier(std::string_view command) {
    // For example, emit_to gives deny-emit-to.
    return "deny-" + with_dashes(command);
}

shell::CommandPermissionTable build_command_permissions() {
    shell::CommandPermissionTable table;
    // The core entry goes in first, then one entry per group in kGroups order, keyed core:<group>.
    add_entry(table, kCoreKey, core_entry());
    for (const GroupData& group : kGroups)
        add_entry(table, entry_key(group.group), group_entry(group));
    return table;
}

}  // namespace veltaro
