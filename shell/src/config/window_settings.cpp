/*
 * Keeps one table that pairs each window-setting key name with a comparer for the WindowSettings
 * member that holds it. From this table it answers two questions: the list of all key names, and
 * the keys on which two records differ. Both lists come in table order. It also reads a theme
 * name: only a case-insensitive "dark", with the Kelvin sign allowed as its k, gives Dark, and any
 * other text gives Light.
 */
#include "shell/window_settings.hpp"

#include <iterator>

namespace shell {
namespace {

using KeyEqual = bool (*)(const WindowSettings&, const WindowSettings&);

// One plain function is stamped out for each pointer to member, so it fits the KeyEqual function
// pointer. Every member type needs an ==.
template <auto Member>
bool same(const WindowSettings& a, const WindowSettings& b) {
    return a.*Member == b.*Member;
}

// name is the key's text and equal compares that one member of two records.
struct Key {
    std::string_view name;
    KeyEqual equal;
};

using W = WindowSettings;

// Every key with the member that holds it, in key order.
constexpr Key kKeys[] = {
    {"label", same<&W::label>},
    {"create", same<&W::create>},
    {"url", same<&W::url>},
    {"userAgent", same<&W::userAgent>},
    {"dragDropEnabled", same<&W::dragDropEnabled>},
    {"center", same<&W::center>},
    {"x", same<&W::x>},
    {"y", same<&W::y>},
    {"width", same<&W::width>},
    {"height", same<&W::height>},
    {"minWidth", same<&W::minWidth>},
    {"minHeight", same<&W::minHeight>},
    {"maxWidth", same<&W::maxWidth>},
    {"maxHeight", same<&W::maxHeight>},
    {"preventOverflow", same<&W::preventOverflow>},
    {"resizable", same<&W::resizable>},
    {"maximizable", same<&W::maximizable>},
    {"minimizable", same<&W::minimizable>},
    {"closable", same<&W::closable>},
    {"title", same<&W::title>},
    {"fullscreen", same<&W::fullscreen>},
    {"focus", same<&W::focus>},
    {"focusable", same<&W::focusable>},
    {"transparent", same<&W::transparent>},
    {"maximized", same<&W::maximized>},
    {"visible", same<&W::visible>},
    {"decorations", same<&W::decorations>},
    {"alwaysOnBottom", same<&W::alwaysOnBottom>},
    {"alwaysOnTop", same<&W::alwaysOnTop>},
    {"visibleOnAllWorkspaces", same<&W::visibleOnAllWorkspaces>},
    {"contentProtected", same<&W::contentProtected>},
    {"skipTaskbar", same<&W::skipTaskbar>},
    {"windowClassname", same<&W::windowClassname>},
    {"theme", same<&W::theme>},
    {"titleBarStyle", same<&W::titleBarStyle>},
    {"trafficLightPosition", same<&W::trafficLightPosition>},
    {"hiddenTitle", same<&W::hiddenTitle>},
    {"acceptFirstMouse", same<&W::acceptFirstMouse>},
    {"tabbingIdentifier", same<&W::tabbingIdentifier>},
    {"additionalBrowserArgs", same<&W::additionalBrowserArgs>},
    {"shadow", same<&W::shadow>},
    {"windowEffects", same<&W::windowEffects>},
    {"incognito", same<&W::incognito>},
    {"parent", same<&W::parent>},
    {"proxyUrl", same<&W::proxyUrl>},
    {"zoomHotkeysEnabled", same<&W::zoomHotkeysEnabled>},
    {"browserExtensionsEnabled", same<&W::browserExtensionsEnabled>},
    {"useHttpsScheme", same<&W::useHttpsScheme>},
    {"devtools", same<&W::devtools>},
    {"backgroundColor", same<&W::backgroundColor>},
    {"backgroundThrottling", same<&W::backgroundThrottling>},
    {"javascriptDisabled", same<&W::javascriptDisabled>},
    {"allowLinkPreview", same<&W::allowLinkPreview>},
    {"disableInputAccessoryView", same<&W::disableInputAccessoryView>},
    {"dataDirectory", same<&W::dataDirectory>},
    {"dataStoreIdentifier", same<&W::dataStoreIdentifier>},
    {"scrollBarStyle", same<&W::scrollBarStyle>},
    {"activityName", same<&W::activityName>},
    {"createdByActivityName", same<&W::createdByActivityName>},
    {"requestedBySceneIdentifier", same<&W::requestedBySceneIdentifier>},
    {"generalAutofillEnabled", same<&W::generalAutofillEnabled>},
};

// A row added or removed without changing the count stops the build.
static_assert(std::size(kKeys) == 61, "a window record has 61 keys");

}  // namespace

Theme parse_theme(std::string_view text) {
    // Under Unicode's full lower-casing only these become the letters of "dark": the ASCII
    // letters in either case, and KELVIN SIGN (U+212A), which becomes "k".
    constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";
    // Matches the letters one by one. "DARK" and "daRk" give Dark, while "dar" fails at k because
    // rest is already empty.
    std::string_view rest = text;
    for (char letter : std::string_view("dark")) {
        // Converts the lower-case letter to upper case, so each step accepts either case.
        const char capital = static_cast<char>(letter - 'a' + 'A');
        if (!rest.empty() && (rest.front() == letter || rest.front() == capital)) {
            rest.remove_prefix(1);
        } else if (letter == 'k' && rest.starts_with(kKelvinSign)) {
            rest.remove_prefix(kKelvinSign.size());
        } else {
            return Theme::Light;
        }
    }
    // Text left after "dark" makes the name Light, so "darker" is Light.
    return rest.empty() ? Theme::Dark : Theme::Light;
}

const std::vector<std::string_view>& window_settings_keys() {
    // Built on the first call only, and static initialisation is thread-safe. The views point at
    // the table's string literals, which live for the whole program.
    static const std::vector<std::string_view> kNames = [] {
        std::vector<std::string_view> all;
        for (const Key& key : kKeys) {
            all.push_back(key.name);
        }
        return all;
    }();
    return kNames;
}

std::vector<std::string_view> differing_window_settings_keys(const WindowSettings& a,
                                                             const WindowSettings& b) {
    std::vector<std::string_view> differing;
    // If only width and title differ, the result is {"width", "title"}, in table order.
    for (const Key& key : kKeys) {
        if (!key.equal(a, b)) {
            differing.push_back(key.name);
        }
    }
    return differing;
}

}  // namespace shell
