#include "window.hpp"

#include <cmath>
#include <cstdint>
#include <memory>

#include "acceleration.hpp"
#include "gobject_ptr.hpp"
#include "posted_message.hpp"
#include "shell/page_scripts.hpp"
#include "shell/window_address.hpp"
#include "weak_object.hpp"

namespace shell::gtk {
namespace {

using UserScriptPtr = platform::UniqueHandle<WebKitUserScript*, webkit_user_script_unref>;

// Where a webview's answers go. Answers are evaluated on the window's thread, possibly after
// the webview has gone or shows another document: `document` counts the documents it has shown,
// so that an answer reaches only the document that made the call.
struct AnswerTarget {
    explicit AnswerTarget(WebKitWebView* webview) : webview(webview) {}
    WeakObject<WebKitWebView> webview;
    std::uint64_t document = 0;
};

struct ChannelSource {
    CommandBridge& bridge;
    std::string windowLabel;
    std::string webviewLabel;
    WebKitWebView* webview;
    std::shared_ptr<AnswerTarget> answers;
};

ScriptSink answer_sink(std::shared_ptr<AnswerTarget> target) {
    std::uint64_t document = target->document;
    return [target = std::move(target), document](const std::string& script) {
        if (target->document != document)
            return;  // a call of a document that the webview no longer shows
        GObjectPtr<WebKitWebView> webview = target->webview.get();
        if (!webview)
            return;
        webkit_web_view_evaluate_javascript(webview.get(), script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    };
}

// Every message on the channel goes to the bridge, with the caller taken from the webview itself.
void on_channel_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* source = static_cast<ChannelSource*>(data);
    std::optional<std::string> message = posted_text(webkit_javascript_result_get_js_value(result));
    if (!message)
        return;  // the bridge module posts text only
    const char* uri = webkit_web_view_get_uri(source->webview);
    CallerInfo caller{source->windowLabel, source->webviewLabel, uri != nullptr ? uri : ""};
    source->bridge.on_message(*message, caller, answer_sink(source->answers));
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED)
        ++(*static_cast<std::shared_ptr<AnswerTarget>*>(data))->document;
}

int logical(double pixels) {
    return static_cast<int>(std::lround(pixels));
}

void apply_window_settings(GtkWindow* window, const WindowSettings& settings,
                           const std::optional<Image>& default_icon) {
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, logical(settings.width), logical(settings.height));
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_keep_above(window, settings.alwaysOnTop);
    gtk_window_set_keep_below(window, settings.alwaysOnBottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skipTaskbar);
    gtk_window_set_accept_focus(window, settings.focusable);
    gtk_window_set_focus_on_map(window, settings.focus);

    GdkGeometry geometry{};
    int hints = 0;
    if (settings.minWidth || settings.minHeight) {
        geometry.min_width = logical(settings.minWidth.value_or(0));
        geometry.min_height = logical(settings.minHeight.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (settings.maxWidth || settings.maxHeight) {
        geometry.max_width = logical(settings.maxWidth.value_or(G_MAXSHORT));
        geometry.max_height = logical(settings.maxHeight.value_or(G_MAXSHORT));
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0) {
        gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                      static_cast<GdkWindowHints>(hints));
    }

    if (settings.x && settings.y) {
        gtk_window_move(window, logical(*settings.x), logical(*settings.y));
    } else if (settings.center) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    if (settings.maximized)
        gtk_window_maximize(window);
    if (settings.fullscreen)
        gtk_window_fullscreen(window);
    if (settings.theme) {
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     *settings.theme == Theme::Dark, nullptr);
    }
    if (default_icon) {
        // The pixels are static data: the picture refers to them in place.
        GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(
            default_icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
            static_cast<int>(default_icon->width), static_cast<int>(default_icon->height),
            static_cast<int>(default_icon->width * 4), nullptr, nullptr));
        gtk_window_set_icon(window, icon.get());
    }
}

}  // namespace

GtkWidget* create_window(const WindowSettings& settings, const WebviewSetup& setup) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    apply_window_settings(GTK_WINDOW(window), settings, setup.defaultIcon);

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    UserScriptPtr init(
        webkit_user_script_new(setup.initScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), init.get());

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", setup.context,
                                              "user-content-manager", content.get(), nullptr));
    WebKitWebView* webview = WEBKIT_WEB_VIEW(view);

    const std::string channel(kMessageChannel);
    webkit_user_content_manager_register_script_message_handler(content.get(), channel.c_str());
    auto answers = std::make_shared<AnswerTarget>(webview);
    g_signal_connect_data(
        webview, "load-changed", G_CALLBACK(on_load_changed), new std::shared_ptr(answers),
        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<AnswerTarget>*>(data); },
        static_cast<GConnectFlags>(0));
    auto* channel_source =
        new ChannelSource{setup.bridge, settings.label, settings.label, webview, answers};
    g_signal_connect_data(
        content.get(), ("script-message-received::" + channel).c_str(),
        G_CALLBACK(on_channel_message), channel_source,
        [](gpointer data, GClosure*) { delete static_cast<ChannelSource*>(data); },
        static_cast<GConnectFlags>(0));

    WebKitSettings* web_settings = webkit_web_view_get_settings(webview);
    apply_hardware_acceleration(web_settings);
    webkit_settings_set_media_playback_requires_user_gesture(web_settings, FALSE);
    webkit_settings_set_enable_developer_extras(web_settings, settings.devtools.value_or(false));
    webkit_settings_set_enable_javascript(web_settings, !settings.javascriptDisabled);
    if (settings.userAgent)
        webkit_settings_set_user_agent(web_settings, settings.userAgent->c_str());
    if (settings.backgroundColor) {
        const Color& c = *settings.backgroundColor;
        GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
        webkit_web_view_set_background_color(webview, &rgba);
    }

    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(webview, window_address(settings.url).c_str());
    if (settings.visible)
        gtk_widget_show_all(window);
    return window;
}

}  // namespace shell::gtk
