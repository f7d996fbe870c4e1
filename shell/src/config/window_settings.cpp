#include "shell/window_settings.hpp"

#include <algorithm>
#include <iterator>

namespace shell {
namespace {

using KeyEqual = bool (*)(const WindowSettings&, const WindowSettings&);

template <auto Member>
bool same(const WindowSettings& a, const WindowSettings& b) {
    return a.*Member == b.*Member;
}

// Whether the GTK host (shell/src/gtk/) reads the key when it creates a window.
enum class GtkHost : bool { Carries, Applies };
constexpr GtkHost kApplied = GtkHost::Applies;
constexpr GtkHost kCarried = GtkHost::Carries;

struct Key {
    std::string_view name;
    KeyEqual equal;
    GtkHost gtkHost;
};

using W = WindowSettings;

// Every key with the member that holds it and what the GTK host does with it, in key order.
constexpr Key kKeys[] = {
    {"label", same<&W::label>, kApplied},
    {"create", same<&W::create>, kApplied},
    {"url", same<&W::url>, kApplied},
    {"userAgent", same<&W::userAgent>, kApplied},
    {"dragDropEnabled", same<&W::dragDropEnabled>, kCarried},
    {"center", same<&W::center>, kApplied},
    {"x", same<&W::x>, kApplied},
    {"y", same<&W::y>, kApplied},
    {"width", same<&W::width>, kApplied},
    {"height", same<&W::height>, kApplied},
    {"minWidth", same<&W::minWidth>, kApplied},
    {"minHeight", same<&W::minHeight>, kApplied},
    {"maxWidth", same<&W::maxWidth>, kApplied},
    {"maxHeight", same<&W::maxHeight>, kApplied},
    {"preventOverflow", same<&W::preventOverflow>, kCarried},
    {"resizable", same<&W::resizable>, kApplied},
    {"maximizable", same<&W::maximizable>, kCarried},
    {"minimizable", same<&W::minimizable>, kCarried},
    {"closable", same<&W::closable>, kApplied},
    {"title", same<&W::title>, kApplied},
    {"fullscreen", same<&W::fullscreen>, kApplied},
    {"focus", same<&W::focus>, kApplied},
    {"focusable", same<&W::focusable>, kApplied},
    {"transparent", same<&W::transparent>, kCarried},
    {"maximized", same<&W::maximized>, kApplied},
    {"visible", same<&W::visible>, kApplied},
    {"decorations", same<&W::decorations>, kApplied},
    {"alwaysOnBottom", same<&W::alwaysOnBottom>, kApplied},
    {"alwaysOnTop", same<&W::alwaysOnTop>, kApplied},
    {"visibleOnAllWorkspaces", same<&W::visibleOnAllWorkspaces>, kCarried},
    {"contentProtected", same<&W::contentProtected>, kCarried},
    {"skipTaskbar", same<&W::skipTaskbar>, kApplied},
    {"windowClassname", same<&W::windowClassname>, kCarried},
    {"theme", same<&W::theme>, kApplied},
    {"titleBarStyle", same<&W::titleBarStyle>, kCarried},
    {"trafficLightPosition", same<&W::trafficLightPosition>, kCarried},
    {"hiddenTitle", same<&W::hiddenTitle>, kCarried},
    {"acceptFirstMouse", same<&W::acceptFirstMouse>, kCarried},
    {"tabbingIdentifier", same<&W::tabbingIdentifier>, kCarried},
    {"additionalBrowserArgs", same<&W::additionalBrowserArgs>, kCarried},
    {"shadow", same<&W::shadow>, kCarried},
    {"windowEffects", same<&W::windowEffects>, kCarried},
    {"incognito", same<&W::incognito>, kCarried},
    {"parent", same<&W::parent>, kCarried},
    {"proxyUrl", same<&W::proxyUrl>, kCarried},
    {"zoomHotkeysEnabled", same<&W::zoomHotkeysEnabled>, kCarried},
    {"browserExtensionsEnabled", same<&W::browserExtensionsEnabled>, kCarried},
    {"useHttpsScheme", same<&W::useHttpsScheme>, kCarried},
    {"devtools", same<&W::devtools>, kApplied},
    {"backgroundColor", same<&W::backgroundColor>, kApplied},
    {"backgroundThrottling", same<&W::backgroundThrottling>, kCarried},
    {"javascriptDisabled", same<&W::javascriptDisabled>, kApplied},
    {"allowLinkPreview", same<&W::allowLinkPreview>, kCarried},
    {"disableInputAccessoryView", same<&W::disableInputAccessoryView>, kCarried},
    {"dataDirectory", same<&W::dataDirectory>, kCarried},
    {"dataStoreIdentifier", same<&W::dataStoreIdentifier>, kCarried},
    {"scrollBarStyle", same<&W::scrollBarStyle>, kCarried},
    {"activityName", same<&W::activityName>, kCarried},
    {"createdByActivityName", same<&W::createdByActivityName>, kCarried},
    {"requestedBySceneIdentifier", same<&W::requestedBySceneIdentifier>, kCarried},
    {"generalAutofillEnabled", same<&W::generalAutofillEnabled>, kCarried},
};

static_assert(std::size(kKeys) == 61, "a window record has 61 keys");

}  // namespace

Theme parse_theme(std::string_view text) {
    // Under Unicode's full lower-casing only these become the letters of "dark": the ASCII
    // letters in either case, and KELVIN SIGN (U+212A), which becomes "k".
    constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";
    std::string_view rest = text;
    for (char letter : std::string_view("dark")) {
        const char capital = static_cast<char>(letter - 'a' + 'A');
        if (!rest.empty() && (rest.front() == letter || rest.front() == capital)) {
            rest.remove_prefix(1);
        } else if (letter == 'k' && rest.starts_with(kKelvinSign)) {
            rest.remove_prefix(kKelvinSign.size());
        } else {
            return Theme::Light;
        }
    }
    return rest.empty() ? Theme::Dark : Theme::Light;
}

const std::vector<std::string_view>& window_settings_keys() {
    static const std::vector<std::string_view> kNames = [] {
        std::vector<std::string_view> all;
        for (const Key& key : kKeys) {
            all.push_back(key.name);
        }
        return all;
    }();
    return kNames;
}

bool gtk_host_applies(std::string_view key) {
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&](const Key& candidate) { return candidate.name == key; });
    return found != std::end(kKeys) && found->gtkHost == GtkHost::Applies;
}

std::vector<std::string_view> differing_window_settings_keys(const WindowSettings& a,
                                                             const WindowSettings& b) {
    std::vector<std::string_view> differing;
    for (const Key& key : kKeys) {
        if (!key.equal(a, b)) {
            differing.push_back(key.name);
        }
    }
    return differing;
}

}  // namespace shell
