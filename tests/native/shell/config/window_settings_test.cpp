/*
 * Checks the window settings record: the values a default-constructed record holds;
 * differing_window_settings_keys, which compares two records and lists the names of the keys whose
 * values differ, in a fixed key order; and parse_theme, which turns theme text into Dark or Light.
 * A table of one change per key drives the comparison test and, by its size against
 * window_settings_keys, also checks that every listed key is covered.
 */
#include "shell/window_settings.hpp"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using shell::WindowSettings;
using testing::ElementsAre;
using testing::IsEmpty;

// The defaults that a window relies on when its record leaves the key out, as the main window
// does: it is created and shown with a frame, resizable, under the label that grants name,
// on the program's own page, with scripts on and no inspector.
TEST(WindowSettingsDefaults, GiveAShownWindowOnTheProgramsPage) {
    const WindowSettings defaults;
    EXPECT_EQ(defaults.label, "main");
    // url compares both the kind and the value, so an App page of another name, or index.html of
    // another kind, would fail.
    EXPECT_EQ(defaults.url, (shell::WindowUrl{shell::WindowUrl::Kind::App, "index.html"}));
    EXPECT_TRUE(defaults.create);
    EXPECT_TRUE(defaults.visible);
    EXPECT_TRUE(defaults.decorations);
    EXPECT_TRUE(defaults.resizable);
    EXPECT_FALSE(defaults.javascriptDisabled);
    EXPECT_FALSE(defaults.devtools);
}

// One change per key: the comparison must name exactly that key, so no key is compared
// through another key's member or left out.
const std::vector<std::pair<std::string_view, std::function<void(WindowSettings&)>>> kOneChange = {
    {"label", [](WindowSettings& w) { w.label = "other"; }},
    {"create", [](WindowSettings& w) { w.create = false; }},
    {"url", [](WindowSettings& w) { w.url.value = "other.html"; }},
    {"userAgent", [](WindowSettings& w) { w.userAgent = "agent"; }},
    {"dragDropEnabled", [](WindowSettings& w) { w.dragDropEnabled = false; }},
    {"center", [](WindowSettings& w) { w.center = true; }},
    {"x", [](WindowSettings& w) { w.x = 1; }},
    {"y", [](WindowSettings& w) { w.y = 1; }},
    {"width", [](WindowSettings& w) { w.width = 1; }},
    {"height", [](WindowSettings& w) { w.height = 1; }},
    {"minWidth", [](WindowSettings& w) { w.minWidth = 1; }},
    {"minHeight", [](WindowSettings& w) { w.minHeight = 1; }},
    {"maxWidth", [](WindowSettings& w) { w.maxWidth = 1; }},
    {"maxHeight", [](WindowSettings& w) { w.maxHeight = 1; }},
    {"preventOverflow", [](WindowSettings& w) { w.preventOverflow = true; }},
    {"resizable", [](WindowSettings& w) { w.resizable = false; }},
    {"maximizable", [](WindowSettings& w) { w.maximizable = false; }},
    {"minimizable", [](WindowSettings& w) { w.minimizable = false; }},
    {"closable", [](WindowSettings& w) { w.closable = false; }},
    {"title", [](WindowSettings& w) { w.title = "other"; }},
    {"fullscreen", [](WindowSettings& w) { w.fullscreen = true; }},
    {"focus", [](WindowSettings& w) { w.focus = false; }},
    {"focusable", [](WindowSettings& w) { w.focusable = false; }},
    {"transparent", [](WindowSettings& w) { w.transparent = true; }},
    {"maximized", [](WindowSettings& w) { w.maximized = true; }},
    {"visible", [](WindowSettings& w) { w.visible = false; }},
    {"decorations", [](WindowSettings& w) { w.decorations = false; }},
    {"alwaysOnBottom", [](WindowSettings& w) { w.alwaysOnBottom = true; }},
    {"alwaysOnTop", [](WindowSettings& w) { w.alwaysOnTop = true; }},
    {"visibleOnAllWorkspaces", [](WindowSettings& w) { w.visibleOnAllWorkspaces = true; }},
    {"contentProtected", [](WindowSettings& w) { w.contentProtected = true; }},
    {"skipTaskbar", [](WindowSettings& w) { w.skipTaskbar = true; }},
    {"windowClassname", [](WindowSettings& w) { w.windowClassname = "class"; }},
    {"theme", [](WindowSettings& w) { w.theme = shell::Theme::Light; }},
    {"titleBarStyle", [](WindowSettings& w) { w.titleBarStyle = shell::TitleBarStyle::Overlay; }},
    {"trafficLightPosition", [](WindowSettings& w) { w.trafficLightPosition.emplace(); }},
    {"hiddenTitle", [](WindowSettings& w) { w.hiddenTitle = true; }},
    {"acceptFirstMouse", [](WindowSettings& w) { w.acceptFirstMouse = true; }},
    {"tabbingIdentifier", [](WindowSettings& w) { w.tabbingIdentifier = "tab"; }},
    {"additionalBrowserArgs", [](WindowSettings& w) { w.additionalBrowserArgs = "--x"; }},
    {"shadow", [](WindowSettings& w) { w.shadow = false; }},
    {"windowEffects", [](WindowSettings& w) { w.windowEffects.emplace(); }},
    {"incognito", [](WindowSettings& w) { w.incognito = true; }},
    {"parent", [](WindowSettings& w) { w.parent = "main"; }},
    {"proxyUrl", [](WindowSettings& w) { w.proxyUrl = "http://proxy"; }},
    {"zoomHotkeysEnabled", [](WindowSettings& w) { w.zoomHotkeysEnabled = true; }},
    {"browserExtensionsEnabled", [](WindowSettings& w) { w.browserExtensionsEnabled = true; }},
    {"useHttpsScheme", [](WindowSettings& w) { w.useHttpsScheme = true; }},
    {"devtools", [](WindowSettings& w) { w.devtools = false; }},
    {"backgroundColor", [](WindowSettings& w) { w.backgroundColor.emplace(); }},
    {"backgroundThrottling",
     [](WindowSettings& w) { w.backgroundThrottling = shell::BackgroundThrottling::Suspend; }},
    {"javascriptDisabled", [](WindowSettings& w) { w.javascriptDisabled = true; }},
    {"allowLinkPreview", [](WindowSettings& w) { w.allowLinkPreview = false; }},
    {"disableInputAccessoryView", [](WindowSettings& w) { w.disableInputAccessoryView = true; }},
    {"dataDirectory", [](WindowSettings& w) { w.dataDirectory = "/tmp"; }},
    {"dataStoreIdentifier", [](WindowSettings& w) { w.dataStoreIdentifier.emplace(); }},
    {"scrollBarStyle",
     [](WindowSettings& w) { w.scrollBarStyle = shell::ScrollBarStyle::FluentOverlay; }},
    {"activityName", [](WindowSettings& w) { w.activityName = "a"; }},
    {"createdByActivityName", [](WindowSettings& w) { w.createdByActivityName = "a"; }},
    {"requestedBySceneIdentifier", [](WindowSettings& w) { w.requestedBySceneIdentifier = "s"; }},
    {"generalAutofillEnabled", [](WindowSettings& w) { w.generalAutofillEnabled = false; }},
};

// Each change is applied to a fresh default record, so it must set a value unequal to that key's
// default, and the result must then be that key alone. covered is a set, so a duplicated row
// cannot make up the count, and a key added to window_settings_keys without a row here makes the
// sizes differ.
TEST(DifferingWindowSettingsKeys, NameExactlyTheChangedKey) {
    std::set<std::string_view> covered;
    for (const auto& [key, change] : kOneChange) {
        WindowSettings changed;
        change(changed);
        EXPECT_THAT(shell::differing_window_settings_keys(WindowSettings{}, changed),
                    ElementsAre(key));
        covered.insert(key);
    }
    EXPECT_EQ(covered.size(), shell::window_settings_keys().size());
}

// Two default records agree on every key, so the list is empty.
TEST(DifferingWindowSettingsKeys, EqualRecordsDifferInNothing) {
    EXPECT_THAT(shell::differing_window_settings_keys(WindowSettings{}, WindowSettings{}),
                IsEmpty());
}

// The keys are set in a different order from the one reported: the result follows the key order,
// the same as the table above, not the order of assignment.
TEST(DifferingWindowSettingsKeys, ListsSeveralInKeyOrder) {
    WindowSettings changed;
    changed.generalAutofillEnabled = false;
    changed.label = "second";
    changed.theme = shell::Theme::Dark;
    EXPECT_THAT(shell::differing_window_settings_keys(WindowSettings{}, changed),
                ElementsAre("label", "theme", "generalAutofillEnabled"));
}

struct ThemeCase {
    std::string text;
    shell::Theme expected;
};

TEST(ParseTheme, DarkInAnyLetterCaseElseLight) {
    const std::vector<ThemeCase> cases = {
        {"dark", shell::Theme::Dark},       {"DARK", shell::Theme::Dark},
        {"Dark", shell::Theme::Dark},       {"dArK", shell::Theme::Dark},
        {"dar\u212A", shell::Theme::Dark},  // KELVIN SIGN lower-cases to "k"
        {"light", shell::Theme::Light},     {"Light", shell::Theme::Light},
        {"", shell::Theme::Light},          {" dark", shell::Theme::Light},
        {"dark ", shell::Theme::Light},     {"darker", shell::Theme::Light},
        {"dar", shell::Theme::Light},       {std::string("dark\0", 5), shell::Theme::Light},
        {"\xff\xfe", shell::Theme::Light},  {"DAR\u212A", shell::Theme::Dark},
        {"d\u212Ark", shell::Theme::Light}, {"\u212A", shell::Theme::Light},
    };
    // The text is quoted in the failure output so leading and trailing spaces and empty text are
    // visible.
    for (const ThemeCase& c : cases) {
        EXPECT_EQ(shell::parse_theme(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
