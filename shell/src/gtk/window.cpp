/*
 * Builds one top-level GTK window around one WebKit webview from a WindowRequest.
 * apply_window_settings turns window settings into GTK calls. create_window makes a content
 * manager with the init script and binds the webview to the request's core. It then applies web
 * settings, adds the view, watches for covering, starts the load and shows the window if asked. A
 * shared pointer held by the destroy connection lets the core hear when the window is destroyed.
 */
#include "gtk/window.hpp"

#include <cmath>
#include <memory>

#include "gtk/acceleration.hpp"
#include "gtk/covered_view.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/webview_binding.hpp"

namespace shell::gtk {
namespace {

using UserScriptPtr = platform::UniqueHandle<WebKitUserScript*, webkit_user_script_unref>;
using WebviewCorePtr = std::shared_ptr<WebviewCore>;

// Runs on the window's destroy signal; this connection's own shared pointer keeps the core alive,
// and the closure's destroy notifier frees it.
void on_window_destroyed(GtkWidget*, gpointer data) {
    (*static_cast<WebviewCorePtr*>(data))->on_window_closed();
}

// Sizes arrive as doubles and round to the nearest int, halves away from zero: 799.5 gives 800,
// 640.4 gives 640.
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
    // Either minimum alone sets both: a min width of 300 with no min height gives a 300 by 0
    // minimum.
    if (settings.minWidth || settings.minHeight) {
        geometry.min_width = logical(settings.minWidth.value_or(0));
        geometry.min_height = logical(settings.minHeight.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    // A missing maximum side becomes G_MAXSHORT, 32767, so setting only max width leaves the
    // height practically unbounded.
    if (settings.maxWidth || settings.maxHeight) {
        geometry.max_width = logical(settings.maxWidth.value_or(G_MAXSHORT));
        geometry.max_height = logical(settings.maxHeight.value_or(G_MAXSHORT));
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0) {
        gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                      static_cast<GdkWindowHints>(hints));
    }

    // A position needs both coordinates; with only one, the window is centred if asked, else left
    // to GTK's default placement.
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
        // A process-wide GTK setting, so it reaches every window of the program, not only this
        // one.
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     *settings.theme == Theme::Dark, nullptr);
    }
    if (default_icon) {
        // The pixels are static data: the picture refers to them in place.
        GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(
            default_icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
            static_cast<int>(default_icon->width), static_cast<int>(default_icon->height),
            static_cast<int>(default_icon->width * 4), nullptr, nullptr));
        // The pixbuf is 8-bit RGBA with rows of width*4 bytes, for example 128 for a 32-pixel-wide
        // icon; the local reference is released at the end of the block.
        gtk_window_set_icon(window, icon.get());
    }
}

}  // namespace

GtkWidget* create_window(const WindowRequest& request, WebKitWebContext* context) {
    const WindowSettings& settings = request.settings;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    apply_window_settings(GTK_WINDOW(window), settings, request.defaultIcon);

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    // The init script runs at document start in the top frame only, so frames never receive it.
    UserScriptPtr init(
        webkit_user_script_new(request.initScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), init.get());

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content.get(), nullptr));
    WebKitWebView* webview = WEBKIT_WEB_VIEW(view);
    // Bound before load_uri below, so the first document's navigation checks and messages already
    // reach the core.
    bind_webview(webview, content.get(), request.webview);
    // A separate shared pointer for the destroy handler, deleted by the closure's notifier.
    g_signal_connect_data(
        window, "destroy", G_CALLBACK(on_window_destroyed), new WebviewCorePtr(request.webview),
        [](gpointer data, GClosure*) { delete static_cast<WebviewCorePtr*>(data); },
        static_cast<GConnectFlags>(0));

    WebKitSettings* web_settings = webkit_web_view_get_settings(webview);
    apply_hardware_acceleration(web_settings);
    webkit_settings_set_media_playback_requires_user_gesture(web_settings, FALSE);
    // A document brought back from the page cache is the one that made its calls, yet it comes
    // back as a new commit, so its calls would never settle. The program never navigates.
    webkit_settings_set_enable_page_cache(web_settings, FALSE);
    // Developer tools stay off unless the settings turn them on.
    webkit_settings_set_enable_developer_extras(web_settings, settings.devtools.value_or(false));
    webkit_settings_set_enable_javascript(web_settings, !settings.javascriptDisabled);
    if (settings.userAgent)
        webkit_settings_set_user_agent(web_settings, settings.userAgent->c_str());
    if (settings.backgroundColor) {
        const Color& c = *settings.backgroundColor;
        // Channels of 0 to 255 scale to GDK's 0 to 1: 255 gives 1.0, 128 about 0.502.
        GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
        webkit_web_view_set_background_color(webview, &rgba);
    }

    gtk_container_add(GTK_CONTAINER(window), view);
    // Adds only the visibility event mask and handler; the view is already inside the window.
    unmap_view_while_covered(window, view);
    webkit_web_view_load_uri(webview, request.pageAddress.c_str());
    // A window left hidden still loads its page, since load_uri above runs either way.
    if (settings.visible)
        gtk_widget_show_all(window);
    return window;
}

}  // namespace shell::gtk
