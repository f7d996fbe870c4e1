/*
 * Tests the shell's window settings record against a schema written out here by hand.
 * window_settings_keys must match the 61 schema keys in order; WindowSettings defaults are checked
 * by kind, booleans through member pointers, valued keys, then optionals that start unset.
 * differing_window_settings_keys must report exactly the keys whose members differ, in schema
 * order, and parse_theme must read "dark" in any letter case, including Unicode case mapping.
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

// The schema's key order, written out independently of the shell's table.
const std::vector<std::string_view> kSchemaOrder = {
    "label",
    "create",
    "url",
    "userAgent",
    "dragDropEnabled",
    "center",
    "x",
    "y",
    "width",
    "height",
    "minWidth",
    "minHeight",
    "maxWidth",
    "maxHeight",
    "preventOverflow",
    "resizable",
    "maximizable",
    "minimizable",
    "closable",
    "title",
    "fullscreen",
    "focus",
    "focusable",
    "transparent",
    "maximized",
    "visible",
    "decorations",
    "alwaysOnBottom",
    "alwaysOnTop",
    "visibleOnAllWorkspaces",
    "contentProtected",
    "skipTaskbar",
    "windowClassname",
    "theme",
    "titleBarStyle",
    "trafficLightPosition",
    "hiddenTitle",
    "acceptFirstMouse",
    "tabbingIdentifier",
    "additionalBrowserArgs",
    "shadow",
    "windowEffects",
    "incognito",
    "parent",
    "proxyUrl",
    "zoomHotkeysEnabled",
    "browserExtensionsEnabled",
    "useHttpsScheme",
    "devtools",
    "backgroundColor",
    "backgroundThrottling",
    "javascriptDisabled",
    "allowLinkPreview",
    "disableInputAccessoryView",
    "dataDirectory",
    "dataStoreIdentifier",
    "scrollBarStyle",
    "activityName",
    "createdByActivityName",
    "requestedBySceneIdentifier",
    "generalAutofillEnabled",
};

TEST(WindowSettingsKeys, AreTheSchemaInOrder) {
    // Checking the list's own length keeps a key dropped from both this list and the shell's table
    // from passing.
    EXPECT_EQ(kSchemaOrder.size(), 61u);
    EXPECT_EQ(shell::window_settings_keys(), kSchemaOrder);
}

// Pairs a key with a pointer to its bool member, so one loop can read every default through
// defaults.*sw.member.
struct Switch {
    std::string_view key;
    bool WindowSettings::*member;
};

// Every boolean key with its default: thirteen on, all others off.
const std::vector<std::pair<Switch, bool>> kSwitchDefaults = {
    {{"create", &WindowSettings::create}, true},
    {{"dragDropEnabled", &WindowSettings::dragDropEnabled}, true},
    {{"resizable", &WindowSettings::resizable}, true},
    {{"maximizable", &WindowSettings::maximizable}, true},
    {{"minimizable", &WindowSettings::minimizable}, true},
    {{"closable", &WindowSettings::closable}, true},
    {{"focus", &WindowSettings::focus}, true},
    {{"focusable", &WindowSettings::focusable}, true},
    {{"visible", &WindowSettings::visible}, true},
    {{"decorations", &WindowSettings::decorations}, true},
    {{"shadow", &WindowSettings::shadow}, true},
    {{"allowLinkPreview", &WindowSettings::allowLinkPreview}, true},
    {{"generalAutofillEnabled", &WindowSettings::generalAutofillEnabled}, true},
    {{"center", &WindowSettings::center}, false},
    {{"fullscreen", &WindowSettings::fullscreen}, false},
    {{"transparent", &WindowSettings::transparent}, false},
    {{"maximized", &WindowSettings::maximized}, false},
    {{"alwaysOnBottom", &WindowSettings::alwaysOnBottom}, false},
    {{"alwaysOnTop", &WindowSettings::alwaysOnTop}, false},
    {{"visibleOnAllWorkspaces", &WindowSettings::visibleOnAllWorkspaces}, false},
    {{"contentProtected", &WindowSettings::contentProtected}, false},
    {{"skipTaskbar", &WindowSettings::skipTaskbar}, false},
    {{"hiddenTitle", &WindowSettings::hiddenTitle}, false},
    {{"acceptFirstMouse", &WindowSettings::acceptFirstMouse}, false},
    {{"incognito", &WindowSettings::incognito}, false},
    {{"zoomHotkeysEnabled", &WindowSettings::zoomHotkeysEnabled}, false},
    {{"browserExtensionsEnabled", &WindowSettings::browserExtensionsEnabled}, false},
    {{"useHttpsScheme", &WindowSettings::useHttpsScheme}, false},
    {{"javascriptDisabled", &WindowSettings::javascriptDisabled}, false},
    {{"disableInputAccessoryView", &WindowSettings::disableInputAccessoryView}, false},
};

TEST(WindowSettingsDefaults, SwitchesAreThirteenOnTheRestOff) {
    const WindowSettings defaults;
    int on = 0;
    // The table holds 30 switches, 13 true and 17 false.
    for (const auto& [sw, expected] : kSwitchDefaults) {
        EXPECT_EQ(defaults.*sw.member, expected) << sw.key;
        on += expected ? 1 : 0;
    }
    // Counting the true entries checks the table itself, which the per-key comparisons alone would
    // not catch.
    EXPECT_EQ(on, 13);
}

TEST(WindowSettingsDefaults, ValuedKeys) {
    const WindowSettings defaults;
    EXPECT_EQ(defaults.label, "main");
    // The default URL is an app-relative page, not an external address.
    EXPECT_EQ(defaults.url.kind, shell::WindowUrl::Kind::App);
    EXPECT_EQ(defaults.url.value, "index.html");
    EXPECT_EQ(defaults.width, 800);
    EXPECT_EQ(defaults.height, 600);
    EXPECT_EQ(defaults.title, shell::kDefaultWindowTitle);
    // Both theme and backgroundThrottling test false by default, though kOneChange gives each a
    // value.
    EXPECT_FALSE(defaults.theme);
    EXPECT_EQ(defaults.titleBarStyle, shell::TitleBarStyle::Visible);
    EXPECT_EQ(defaults.scrollBarStyle, shell::ScrollBarStyle::Default);
    EXPECT_FALSE(defaults.backgroundThrottling);
}

TEST(WindowSettingsDefaults, OptionalKeysAreUnset) {
    const WindowSettings d;
    // devtools is among these unset values, which is why setting it to false in kOneChange still
    // counts as a change.
    EXPECT_FALSE(d.userAgent || d.x || d.y || d.minWidth || d.minHeight || d.maxWidth ||
                 d.maxHeight || d.preventOverflow || d.windowClassname || d.trafficLightPosition ||
                 d.tabbingIdentifier || d.additionalBrowserArgs || d.windowEffects || d.parent ||
                 d.proxyUrl || d.devtools || d.backgroundColor || d.dataDirectory ||
                 d.dataStoreIdentifier || d.activityName || d.createdByActivityName ||
                 d.requestedBySceneIdentifier);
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

// Each entry changes one member of a default record, and the comparison against a fresh default
// must name only that entry's key.
TEST(DifferingWindowSettingsKeys, NameExactlyTheChangedKey) {
    std::set<std::string_view> covered;
    for (const auto& [key, change] : kOneChange) {
        WindowSettings changed;
        change(changed);
        EXPECT_THAT(shell::differing_window_settings_keys(WindowSettings{}, changed),
                    ElementsAre(key));
        covered.insert(key);
    }
    // The set drops duplicate keys, so a key listed twice cannot make up for a missing one in this
    // count.
    EXPECT_EQ(covered.size(), shell::window_settings_keys().size());
}

// Two default records give no differences.
TEST(DifferingWindowSettingsKeys, EqualRecordsDifferInNothing) {
    EXPECT_THAT(shell::differing_window_settings_keys(WindowSettings{}, WindowSettings{}),
                IsEmpty());
}

TEST(DifferingWindowSettingsKeys, ListsSeveralInSchemaOrder) {
    WindowSettings changed;
    // Set in a different order from the schema; the result comes back in schema order regardless.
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

// Only the whole string counts: spaces, extra or missing letters, a trailing NUL (kept by the
// length of 5) and invalid UTF-8 all give Light rather than an error.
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
    for (const ThemeCase& c : cases) {
        EXPECT_EQ(shell::parse_theme(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
