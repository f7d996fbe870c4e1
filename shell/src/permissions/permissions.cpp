/*
 * Stores keyed permission data in byte-ordered maps through two helpers. replace inserts or
 * overwrites and hands back what it displaced, and find_in returns a pointer into the map or null.
 * PluginPermissions, GrantTable and CommandPermissionTable each apply them to their own maps.
 */
#include "shell/permissions.hpp"

#include <utility>

namespace shell {
namespace {

// Inserts or replaces, handing back what the key held before.
template <class Value>
std::optional<Value> replace(ByteOrderedMap<Value>& map, std::string key, Value value) {
    auto found = map.find(key);
    if (found == map.end()) {
        map.emplace(std::move(key), std::move(value));
        return std::nullopt;
    }
    // The old value is moved out before the new one goes in; an empty result means the key was
    // new.
    std::optional<Value> previous(std::move(found->second));
    found->second = std::move(value);
    return previous;
}

template <class Value>
const Value* find_in(const ByteOrderedMap<Value>& map, std::string_view key) {
    auto found = map.find(key);
    // A pointer to the stored value, not a copy; null when the key is absent.
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

std::optional<PermissionEntry> PluginPermissions::add_permission(std::string identifier,
                                                                 PermissionEntry entry) {
    return replace(permissions, std::move(identifier), std::move(entry));
}

const PermissionEntry* PluginPermissions::find_permission(std::string_view identifier) const {
    return find_in(permissions, identifier);
}

// Null means the command is not listed at all, which differs from a listed but empty grant list.
const std::vector<CommandGrant>* GrantTable::allowed_grants(std::string_view command) const {
    return find_in(allowedCommandGrants, command);
}

const std::vector<CommandGrant>* GrantTable::denied_grants(std::string_view command) const {
    return find_in(deniedCommandGrants, command);
}

std::optional<PluginPermissions> CommandPermissionTable::add_entry(std::string key,
                                                                   PluginPermissions entry) {
    return replace(catalogue, std::move(key), std::move(entry));
}

const PluginPermissions* CommandPermissionTable::find_entry(std::string_view key) const {
    return find_in(catalogue, key);
}

}  // namespace shell
