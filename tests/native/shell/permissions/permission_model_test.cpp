// The permission records: key order and the add operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/permissions.hpp"

namespace {

using shell::PermissionEntry;
using shell::PluginPermissions;

// Builds an entry that allows a single command, so a test can tell an old entry from the one that
// replaced it by that command alone.
PermissionEntry allowing(std::string identifier, std::string command) {
    PermissionEntry entry;
    entry.identifier = std::move(identifier);
    entry.allowedCommands = {std::move(command)};
    return entry;
}

// Each pair is checked both ways, so the order must be strict. A prefix sorts before any longer
// key, and bytes compare as unsigned values, so '-' (0x2d) comes before 'm', 'Z' before 'a', and
// 0x80 after 'z'.
TEST(ByteOrder, ComparesBytesAsUnsignedWithPrefixesFirst) {
    const std::pair<std::string, std::string> ordered[] = {
        {"core", "core:app"},
        {"core:webview", "core:window"},
        {"allow-set-max-size", "allow-set-maximizable"},  // the dash before every letter
        {"allow-emit", "allow-emit-to"},
        {"Z", "a"},
        {"z", "\x80"},  // bytes above 0x7f sort last, as unsigned values
        {"", "\x01"},
    };
    shell::ByteOrder less;
    for (const auto& [low, high] : ordered) {
        EXPECT_TRUE(less(low, high)) << low << " < " << high;
        EXPECT_FALSE(less(high, low)) << high << " < " << low;
    }
    // A key is never less than itself, as a strict weak order for map keys requires.
    EXPECT_FALSE(less("same", "same"));
}

TEST(ByteOrder, MapIteratesInByteOrder) {
    // The keys go in out of order. The key whose first byte is 0xc3 comes out last, after every
    // ASCII key, and "e" comes before "e-", which comes before "ea", because '-' is below 'a'.
    shell::ByteOrderedMap<int> map{{"\xc3\xa9", 1}, {"e", 2}, {"E", 3}, {"e-", 4}, {"ea", 5}};
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"E", "e", "e-", "ea", "\xc3\xa9"}));
}

TEST(PluginPermissions, AddReturnsThePreviousPermission) {
    PluginPermissions entry;
    // The first add has nothing to replace, so it returns empty. A second add under the same key
    // returns the replaced entry and leaves one record.
    EXPECT_FALSE(entry.add_permission("allow-a", allowing("allow-a", "a")).has_value());
    std::optional<PermissionEntry> previous =
        entry.add_permission("allow-a", allowing("allow-a", "b"));
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->allowedCommands, std::vector<std::string>{"a"});
    EXPECT_EQ(entry.find_permission("allow-a")->allowedCommands, std::vector<std::string>{"b"});
    EXPECT_EQ(entry.permissions.size(), 1u);
    EXPECT_EQ(entry.find_permission("allow-b"), nullptr);
}

TEST(CommandPermissionTable, AddEntryReturnsThePreviousEntry) {
    shell::CommandPermissionTable table;
    PluginPermissions first;
    first.defaultGroup = shell::PermissionGroup{"default", "", {"allow-a"}};
    EXPECT_FALSE(table.add_entry("core:x", first).has_value());
    std::optional<PluginPermissions> previous = table.add_entry("core:x", PluginPermissions{});
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(*previous, first);
    EXPECT_FALSE(table.find_entry("core:x")->defaultGroup.has_value());
    EXPECT_EQ(table.find_entry("core:y"), nullptr);
}

TEST(GrantTable, LooksCommandsUpByTheirExactName) {
    shell::GrantTable grants;
    grants.allowedCommandGrants["plugin:window|title"].push_back(
        {"allow-title", {"main"}, {}, {}, {}});
    EXPECT_NE(grants.allowed_grants("plugin:window|title"), nullptr);
    // Lookup neither trims nor strips a prefix, so a trailing space or the bare name finds
    // nothing. Allowed grants add no denied list.
    EXPECT_EQ(grants.allowed_grants("plugin:window|title "), nullptr);
    EXPECT_EQ(grants.allowed_grants("title"), nullptr);
    EXPECT_EQ(grants.denied_grants("plugin:window|title"), nullptr);
}

}  // namespace
