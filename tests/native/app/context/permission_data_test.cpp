// The catalogue that the program hands to the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "context/permission_data.hpp"

namespace {

using shell::CommandPermissionTable;
using shell::PluginPermissions;

// Built once and shared by every test through a function-local static; the test that changes
// entries builds its own copy instead.
const CommandPermissionTable& table() {
    static const CommandPermissionTable kBuilt = veltaro::build_command_permissions();
    return kBuilt;
}

// Throws instead of returning null, so a missing key fails the test with its name rather than
// dereferencing null.
const PluginPermissions& entry(std::string_view key) {
    const PluginPermissions* found = table().find_entry(key);
    if (found == nullptr)
        throw std::runtime_error("no catalogue entry " + std::string(key));
    return *found;
}

// Collects the keys in the map's iteration order, which is what the ordering tests compare.
std::vector<std::string> keys_of(const shell::ByteOrderedMap<shell::PermissionEntry>& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

// "core" comes first because a key that is a prefix of another sorts before it in byte order; the
// nine "core:" keys then follow alphabetically.
TEST(PermissionData, CatalogueIteratesTheTenKeysInByteOrder) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table().catalogue) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:event", "core:image",
                                              "core:menu", "core:path", "core:resources",
                                              "core:tray", "core:webview", "core:window"}));
}

TEST(PermissionData, HoldsNoGrants) {
    // Equal to a default GrantTable: the table carries only the catalogue, with no grants.
    EXPECT_EQ(table().grants, shell::GrantTable{});
    EXPECT_FALSE(table().grants.checkOwnCommands);
}

// The expected shape of one catalogue entry: its number of permissions, the size of its default
// group, its first and last permission identifiers in map order, and the first member of its
// default group.
struct EntryShape {
    std::string_view key;
    std::size_t permissions;
    std::size_t defaultMembers;
    std::string_view first;
    std::string_view last;
    std::string_view firstMember;
};

TEST(PermissionData, EveryEntryHasItsCountsAndEnds) {
    const EntryShape shapes[] = {
        {"core:app", 30, 8, "allow-app-hide", "deny-version", "allow-version"},
        {"core:event", 8, 4, "allow-emit", "deny-unlisten", "allow-listen"},
        {"core:image", 10, 5, "allow-from-bytes", "deny-size", "allow-new"},
        {"core:menu", 44, 22, "allow-append", "deny-text", "allow-new"},
        {"core:path", 16, 8, "allow-basename", "deny-resolve-directory", "allow-resolve-directory"},
        {"core:resources", 2, 1, "allow-close", "deny-close", "allow-close"},
        {"core:tray", 24, 12, "allow-get-by-id", "deny-set-visible", "allow-new"},
        {"core:webview", 36, 4, "allow-clear-all-browsing-data", "deny-webview-size",
         "allow-get-all-webviews"},
        {"core:window", 156, 28, "allow-activity-name", "deny-unminimize", "allow-get-all-windows"},
    };
    // Totals over the nine listed entries; "core" is not listed and has no permissions, which a
    // later test checks.
    std::size_t commands = 0;
    std::size_t permissions = 0;
    for (const EntryShape& shape : shapes) {
        SCOPED_TRACE(shape.key);
        const PluginPermissions& group = entry(shape.key);
        ASSERT_EQ(group.permissions.size(), shape.permissions);
        ASSERT_TRUE(group.defaultGroup.has_value());
        EXPECT_EQ(group.defaultGroup->members.size(), shape.defaultMembers);
        EXPECT_EQ(group.permissions.begin()->first, shape.first);
        // rbegin gives the greatest key, and because "deny-" sorts after "allow-" it is always a
        // deny permission.
        EXPECT_EQ(group.permissions.rbegin()->first, shape.last);
        EXPECT_EQ(group.defaultGroup->members.front(), shape.firstMember);
        for (const auto& [identifier, permission] : group.permissions) {
            commands += permission.allowedCommands.size();
            permissions += 1;
        }
    }
    // The permission counts 30 + 8 + 10 + 44 + 16 + 2 + 24 + 36 + 156 add up to 326. Each
    // permission names exactly one command, so 163 allowed commands means that half of them are
    // allow permissions.
    EXPECT_EQ(commands, 163u);
    EXPECT_EQ(permissions, 326u);
}

TEST(PermissionData, EveryPermissionFollowsTheNamingRule) {
    for (const auto& [key, group] : table().catalogue) {
        for (const auto& [identifier, permission] : group.permissions) {
            SCOPED_TRACE(key + " " + identifier);
            // The map key must match the identifier stored in the record itself.
            EXPECT_EQ(identifier, permission.identifier);
            EXPECT_FALSE(permission.description.has_value());
            EXPECT_FALSE(permission.allowedScopes.has_value());
            EXPECT_FALSE(permission.deniedScopes.has_value());
            EXPECT_FALSE(permission.platforms.has_value());
            EXPECT_EQ(permission.version, 0u);
            // The prefix decides which list must hold the single command and which list must stay
            // empty.
            const auto& commands = identifier.starts_with("allow-") ? permission.allowedCommands
                                                                    : permission.deniedCommands;
            const auto& others = identifier.starts_with("allow-") ? permission.deniedCommands
                                                                  : permission.allowedCommands;
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_TRUE(others.empty());
            // The identifier must be exactly what allow_identifier or deny_identifier derives from
            // that command; for example, set_title gives allow-set-title and deny-set-title, as
            // the lookup test below expects.
            std::string expected = identifier.starts_with("allow-")
                                       ? veltaro::allow_identifier(commands.front())
                                       : veltaro::deny_identifier(commands.front());
            EXPECT_EQ(identifier, expected);
        }
    }
}

TEST(PermissionData, AllowPermissionsComeBeforeDenyPermissions) {
    for (const auto& [key, group] : table().catalogue) {
        std::vector<std::string> identifiers = keys_of(group.permissions);
        // In byte order, every allow- identifier precedes every deny- identifier because 'a' <
        // 'd'. Any non-deny identifier after the first deny- one would fail the all_of check.
        auto first_deny =
            std::find_if(identifiers.begin(), identifiers.end(),
                         [](const std::string& id) { return id.starts_with("deny-"); });
        EXPECT_TRUE(std::all_of(first_deny, identifiers.end(), [](const std::string& id) {
            return id.starts_with("deny-");
        })) << key;
        // There must be as many identifiers before the first deny- as from it onward, so the allow
        // and deny counts are equal.
        EXPECT_EQ(first_deny - identifiers.begin(), identifiers.end() - first_deny) << key;
    }
}

TEST(PermissionData, WindowOrderAroundSharedPrefixes) {
    std::vector<std::string> ids = keys_of(entry("core:window").permissions);
    // place returns ids.size() for a missing identifier, so a missing name cannot produce a
    // matching pair.
    auto place = [&](std::string_view id) {
        return std::find(ids.begin(), ids.end(), id) - ids.begin();
    };
    // These pairs must sit next to each other in byte order, where '-' sorts below letters. So
    // allow-set-size comes just before allow-set-size-constraints, and allow-set-max-size before
    // allow-set-maximizable. After "allow-set-s", 'i' < 'k' puts allow-set-size-constraints before
    // allow-set-skip-taskbar. The last pair joins the final allow- to the first deny-.
    const std::pair<std::string_view, std::string_view> ordered[] = {
        {"allow-set-size", "allow-set-size-constraints"},
        {"allow-set-size-constraints", "allow-set-skip-taskbar"},
        {"allow-set-max-size", "allow-set-maximizable"},
        {"allow-set-min-size", "allow-set-minimizable"},
        {"allow-is-maximizable", "allow-is-maximized"},
        {"allow-theme", "allow-title"},
        {"allow-title", "allow-toggle-maximize"},
        {"allow-start-dragging", "allow-start-resize-dragging"},
        {"allow-unminimize", "deny-activity-name"},
    };
    for (const auto& [before, after] : ordered) {
        EXPECT_EQ(place(before) + 1, place(after)) << before << " then " << after;
    }
}

TEST(PermissionData, OrderAroundSharedPrefixesInOtherGroups) {
    // The same byte-order rules hold across other groups: a shorter identifier sorts before one
    // that extends it, and a '-' sorts before any letter at the same position.
    const std::tuple<std::string_view, std::string_view, std::string_view> ordered[] = {
        {"core:event", "allow-emit", "allow-emit-to"},
        {"core:path", "allow-resolve", "allow-resolve-directory"},
        {"core:app", "allow-remove-data-store", "allow-remove-listener"},
        {"core:menu", "allow-remove", "allow-remove-at"},
        {"core:menu", "allow-set-as-window-menu", "allow-set-as-windows-menu-for-nsapp"},
        {"core:tray", "allow-set-icon", "allow-set-icon-as-template"},
        {"core:webview", "allow-create-webview", "allow-create-webview-window"},
    };
    for (const auto& [key, before, after] : ordered) {
        std::vector<std::string> ids = keys_of(entry(key).permissions);
        auto at = [&](std::string_view id) { return std::find(ids.begin(), ids.end(), id); };
        // Checking that before is present first keeps at(before) + 1 from stepping past end.
        ASSERT_NE(at(before), ids.end()) << before;
        EXPECT_EQ(at(before) + 1, at(after)) << key << ": " << before << " then " << after;
    }
}

TEST(PermissionData, DefaultGroupsKeepTheirStoredOrder) {
    // Default members keep the order they were stored in, not byte order; for example,
    // allow-version leads core:app even though allow-app-hide sorts first.
    const std::pair<std::string_view, std::vector<std::string>> expected[] = {
        {"core:app",
         {"allow-version", "allow-name", "allow-shell-version", "allow-identifier",
          "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
          "allow-supports-multiple-windows"}},
        {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
        {"core:image",
         {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
        {"core:path",
         {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
          "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
        {"core:webview",
         {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
          "allow-internal-toggle-devtools"}},
        {"core",
         {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
          "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
          "core:tray:default"}},
    };
    for (const auto& [key, members] : expected) {
        EXPECT_EQ(entry(key).defaultGroup->members, members) << key;
    }
    // Only the first two menu members and a few window members are pinned here.
    const auto& menu = entry("core:menu").defaultGroup->members;
    EXPECT_EQ(std::vector<std::string>(menu.begin(), menu.begin() + 2),
              (std::vector<std::string>{"allow-new", "allow-append"}));
    const auto& window = entry("core:window").defaultGroup->members;
    EXPECT_EQ(window[1], "allow-scale-factor");
    EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
    // The window defaults hold allow-internal-toggle-maximize but not allow-toggle-maximize.
    EXPECT_EQ(std::count(window.begin(), window.end(), "allow-toggle-maximize"), 0);
}

TEST(PermissionData, EveryDefaultMemberNamesSomethingThatExists) {
    for (const auto& [key, group] : table().catalogue) {
        ASSERT_TRUE(group.defaultGroup.has_value()) << key;
        // Every default group is named "default" with an empty description, and no entry has other
        // groups or extra JSON.
        EXPECT_EQ(group.defaultGroup->identifier, "default");
        EXPECT_EQ(group.defaultGroup->description, "");
        EXPECT_TRUE(group.groups.empty());
        EXPECT_FALSE(group.extraJson.has_value());
        std::set<std::string> seen;
        for (const std::string& member : group.defaultGroup->members) {
            // Inserting into the set fails on a repeat, so each member may appear only once.
            EXPECT_TRUE(seen.insert(member).second) << key << " repeats " << member;
            if (key == "core") {
                ASSERT_TRUE(member.ends_with(":default")) << member;
                // "core" lists other entries' groups as "<key>:default"; stripping the eight
                // characters of ":default" from "core:path:default" leaves "core:path", which must
                // be a catalogue key.
                std::string target =
                    member.substr(0, member.size() - std::string(":default").size());
                EXPECT_NE(table().find_entry(target), nullptr) << member;
            } else {
                // Outside "core", every default member is an allow- permission of the same group.
                EXPECT_TRUE(member.starts_with("allow-")) << member;
                EXPECT_NE(group.find_permission(member), nullptr) << key << " " << member;
            }
        }
    }
    // "core" has no permissions of its own, only its default group.
    EXPECT_TRUE(entry("core").permissions.empty());
}

TEST(PermissionData, LookupsFindPermissionsOnlyByIdentifier) {
    struct Lookup {
        std::string_view key;
        std::string_view identifier;
        std::vector<std::string> allowed;
        std::vector<std::string> denied;
    };
    // Each pair of allow and deny identifiers leads to one record whose single command sits in the
    // matching list.
    const Lookup found[] = {
        {"core:window", "allow-set-title", {"set_title"}, {}},
        {"core:window", "deny-set-title", {}, {"set_title"}},
        {"core:menu", "allow-remove-at", {"remove_at"}, {}},
        {"core:menu", "deny-remove-at", {}, {"remove_at"}},
        {"core:event", "allow-emit-to", {"emit_to"}, {}},
        {"core:path", "deny-is-absolute", {}, {"is_absolute"}},
        {"core:app", "allow-shell-version", {"shell_version"}, {}},
        {"core:webview", "allow-print", {"print"}, {}},
    };
    for (const Lookup& lookup : found) {
        const shell::PermissionEntry* permission =
            entry(lookup.key).find_permission(lookup.identifier);
        ASSERT_NE(permission, nullptr) << lookup.identifier;
        EXPECT_EQ(permission->allowedCommands, lookup.allowed) << lookup.identifier;
        EXPECT_EQ(permission->deniedCommands, lookup.denied) << lookup.identifier;
    }
    // Lookup is exact: underscores in place of dashes, a bare command name, different case, and a
    // permission that belongs to another group all miss.
    const std::pair<std::string_view, std::string_view> missing[] = {
        {"core:window", "allow_set_title"}, {"core:window", "set_title"},
        {"core:menu", "allow-remove_at"},   {"core:window", "allow-Set-title"},
        {"core:tray", "allow-print"},
    };
    for (const auto& [key, identifier] : missing) {
        EXPECT_EQ(entry(key).find_permission(identifier), nullptr) << identifier;
    }
}

TEST(PermissionData, SharedCommandNamesHaveSeparatePermissionsPerGroup) {
    // The command name "new" appears in three groups, and each group has its own allow-new
    // permission.
    for (std::string_view key : {"core:image", "core:menu", "core:tray"}) {
        const shell::PermissionEntry* permission = entry(key).find_permission("allow-new");
        ASSERT_NE(permission, nullptr) << key;
        EXPECT_EQ(permission->allowedCommands, std::vector<std::string>{"new"});
    }
    // Distinct records: changing one entry's copy leaves the other entries alone.
    CommandPermissionTable copy = veltaro::build_command_permissions();
    // .at throws if a key is absent, so this also requires both entries to exist in the copy.
    copy.catalogue.at("core:menu").permissions.at("allow-new").allowedCommands.push_back("x");
    EXPECT_EQ(copy.catalogue.at("core:tray").permissions.at("allow-new").allowedCommands,
              std::vector<std::string>{"new"});
    // The identifier allow-close is found both in core:resources and in core:window.
    EXPECT_NE(entry("core:resources").find_permission("allow-close"), nullptr);
    EXPECT_NE(entry("core:window").find_permission("allow-close"), nullptr);
}

}  // namespace
