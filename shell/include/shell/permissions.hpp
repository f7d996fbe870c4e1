#pragma once
// The command permission model: the catalogue of permissions that exist for the built-in
// commands, and the grants in force that the command gate decides by.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/url_pattern.hpp"

namespace shell {

// Compares keys as byte strings: byte by byte as unsigned values, a prefix first.
struct ByteOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        // char_traits<char> compares as unsigned char, which is byte order.
        return a.compare(b) < 0;
    }
};

template <class Value>
using ByteOrderedMap = std::map<std::string, Value, ByteOrder>;

struct PermissionEntry {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allowedCommands;
    std::vector<std::string> deniedCommands;
    std::optional<std::vector<nlohmann::json>> allowedScopes;
    std::optional<std::vector<nlohmann::json>> deniedScopes;
    std::optional<std::vector<std::uint8_t>> platforms;
    std::uint64_t version = 0;

    bool operator==(const PermissionEntry&) const = default;
};

// A named list of permissions. A member is a bare identifier of the same entry, or
// "<entry key>:default" for another entry's default group. Members keep their stored order.
struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;

    bool operator==(const PermissionGroup&) const = default;
};

struct PluginPermissions {
    std::optional<PermissionGroup> defaultGroup;
    std::optional<nlohmann::json> extraJson;
    ByteOrderedMap<PermissionEntry> permissions;
    ByteOrderedMap<PermissionGroup> groups;

    // Returns the permission that the identifier held before; the new one replaces it.
    [[nodiscard]] std::optional<PermissionEntry> add_permission(std::string identifier,
                                                                PermissionEntry entry);
    [[nodiscard]] const PermissionEntry* find_permission(std::string_view identifier) const;

    bool operator==(const PluginPermissions&) const = default;
};

struct ScopeValues {
    std::vector<nlohmann::json> allowed;
    std::vector<nlohmann::json> denied;

    bool operator==(const ScopeValues&) const = default;
};

// One grant of a command: the windows and webviews it covers, by wildcard patterns over their
// labels (it covers a caller whose window label matches one of `windows` or whose webview label
// matches one of `webviews`), and the pages it covers: the shell's own pages when `remote` is
// absent, otherwise outside pages whose address matches the pattern.
struct CommandGrant {
    std::string permission;  // the permission identifier the grant comes from
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    std::optional<UrlPattern> remote;
    std::optional<std::uint64_t> scope;

    bool operator==(const CommandGrant&) const = default;
};

// The shell's working store for resolved scope values.
struct ScopeCaches {
    std::map<std::uint64_t, ScopeValues> byScope;
    std::unordered_map<std::string, ScopeValues> byGroup;

    bool operator==(const ScopeCaches&) const = default;
};

struct GrantTable {
    // Keyed by the command name exactly as the page sends it ("plugin:window|set_title").
    ByteOrderedMap<std::vector<CommandGrant>> allowedCommandGrants;
    ByteOrderedMap<std::vector<CommandGrant>> deniedCommandGrants;
    std::map<std::uint64_t, ScopeValues> commandScopes;
    ByteOrderedMap<ScopeValues> globalScopes;
    ScopeCaches scopeCaches;
    // When false, the shell's own pages call the program's commands without a grant.
    bool checkOwnCommands = false;

    [[nodiscard]] const std::vector<CommandGrant>* allowed_grants(std::string_view command) const;
    [[nodiscard]] const std::vector<CommandGrant>* denied_grants(std::string_view command) const;

    bool operator==(const GrantTable&) const = default;
};

struct CommandPermissionTable {
    ByteOrderedMap<PluginPermissions> catalogue;
    GrantTable grants;

    // Returns the entry that the key held before; the new entry replaces it.
    [[nodiscard]] std::optional<PluginPermissions> add_entry(std::string key,
                                                             PluginPermissions entry);
    [[nodiscard]] const PluginPermissions* find_entry(std::string_view key) const;

    bool operator==(const CommandPermissionTable&) const = default;
};

}  // namespace shell
