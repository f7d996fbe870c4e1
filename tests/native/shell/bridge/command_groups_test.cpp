// The registered built-in groups and the channel-data store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "bridge/channel_data.hpp"
#include "bridge/command_groups.hpp"

namespace {

// A second group of a name would never be reached, and no tray command may find a group.
TEST(CommandGroups, TheShellRegistersEachGroupOnceAndNoTray) {
    // builtin registers its groups against the given channel-data store. The names are unique
    // exactly when their set is as large as the list.
    shell::ChannelDataStore store;
    shell::CommandGroups groups = shell::CommandGroups::builtin(store);
    const std::vector<std::string_view> names = groups.names();
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
    EXPECT_THAT(names, testing::Not(testing::Contains("tray")));
    EXPECT_THAT(names, testing::Contains("channel"));
}

// A name splits only when it has the "plugin:" prefix and a non-empty group. The split is at the
// first '|', so the command may be empty or may hold further bars.
TEST(CommandGroups, SplitsBuiltInNames) {
    struct Case {
        const char* name;
        std::optional<std::pair<std::string_view, std::string_view>> parts;
    };
    const Case cases[] = {
        {"plugin:window|set_title", std::pair{"window", "set_title"}},
        {"plugin:channel|fetch", std::pair{"channel", "fetch"}},
        {"plugin:a|", std::pair{"a", ""}},
        {"plugin:a|b|c", std::pair{"a", "b|c"}},
        {"plugin:|fetch", std::nullopt},
        {"plugin:window", std::nullopt},
        {"window|title", std::nullopt},
        {"vpn_status", std::nullopt},
    };
    for (const Case& c : cases) {
        auto split = shell::split_plugin_command(c.name);
        ASSERT_EQ(split.has_value(), c.parts.has_value()) << c.name;
        if (split) {
            EXPECT_EQ(split->group, c.parts->first) << c.name;
            EXPECT_EQ(split->command, c.parts->second) << c.name;
        }
    }
}

// dispatch returns false, and answers nothing, for an unregistered group, for a group that runs no
// such command, and for a name that is not in plugin form. The fetch is taken and answered once,
// even though these args hold no id.
TEST(CommandGroups, CallsOutsideAnyGroupAreDeclined) {
    shell::ChannelDataStore store;
    shell::CommandGroups groups = shell::CommandGroups::builtin(store);
    int answers = 0;
    // Copies of the responders, so that a declined call is not answered by its responder going.
    std::vector<shell::Responder> kept;
    auto call = [&](const char* name) {
        shell::CommandCall made{
            shell::InvokeMessage{"main", name, nlohmann::json::object(), {}},
            shell::Responder([&](bool, const nlohmann::json&) { ++answers; }, "unanswered"),
            {}};
        kept.push_back(made.responder);
        return made;
    };
    EXPECT_FALSE(groups.dispatch(call("plugin:tray|new")));
    EXPECT_FALSE(groups.dispatch(call("plugin:window|title")));
    EXPECT_FALSE(groups.dispatch(call("plugin:channel|other")));
    EXPECT_FALSE(groups.dispatch(call("vpn_status")));
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(groups.dispatch(call("plugin:channel|fetch")));
    EXPECT_EQ(answers, 1);
}

// Each put gets a new id. take returns a datum once and then nothing, and it returns nothing for
// an id never given.
TEST(ChannelDataStore, HandsEachDatumOverOnceUnderItsOwnId) {
    shell::ChannelDataStore store;
    std::uint64_t first = store.put(nlohmann::json("one"));
    std::uint64_t second = store.put(std::vector<std::uint8_t>{1, 2});
    EXPECT_NE(first, second);
    EXPECT_EQ(store.pending(), 2u);
    auto taken = store.take(second);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(*taken), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_FALSE(store.take(second).has_value());
    EXPECT_FALSE(store.take(12345).has_value());
    EXPECT_EQ(std::get<nlohmann::json>(*store.take(first)), "one");
    EXPECT_EQ(store.pending(), 0u);
}

// Four threads each put 1000 data at the same time, and all 4 × 1000 = 4000 must still be pending.
TEST(ChannelDataStore, IdsStayUniqueAcrossThreads) {
    shell::ChannelDataStore store;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) (void)store.put(nlohmann::json(i));
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(store.pending(), 4000u);
}

}  // namespace
