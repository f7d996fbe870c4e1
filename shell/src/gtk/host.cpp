// The GTK host, where the builder builds and runs the shell: one event loop, the windows of the
// configuration, their webviews, the asset scheme and the command bridge.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <memory>

#include "acceleration.hpp"
#include "asset_scheme.hpp"
#include "data_folder.hpp"
#include "gobject_ptr.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/builder.hpp"
#include "shell/command_bridge.hpp"
#include "shell/serial_worker.hpp"
#include "window.hpp"
#include "window_thread.hpp"

namespace shell {
namespace {

using gtk::GObjectPtr;

struct Host {
    AppContext context;
    std::string initScript;
    GObjectPtr<WebKitWebContext> webContext;
    // The program's command calls run here, away from the window.
    SerialWorker commandWorker;
    std::unique_ptr<CommandBridge> bridge;
    int openWindows = 0;
};

void on_window_destroyed(GtkWidget*, gpointer data) {
    auto* host = static_cast<Host*>(data);
    if (--host->openWindows == 0)
        gtk_main_quit();
}

// Runs once the loop is ready: the windows first, then the assets' preparation.
gboolean on_loop_ready(gpointer data) {
    auto* host = static_cast<Host*>(data);
    gtk::WebviewSetup setup{host->webContext.get(), host->initScript, *host->bridge,
                            host->context.defaultWindowIcon};
    for (const WindowSettings& settings : host->context.configuration.windowSettings) {
        if (!settings.create)
            continue;
        GtkWidget* window = gtk::create_window(settings, setup);
        ++host->openWindows;
        g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), host);
    }
    host->context.assets->prepare_assets();
    if (host->openWindows == 0)
        gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

std::string Builder::build_and_run(AppContext context) && {
    if (!context.assets)
        return "the application context has no asset provider";
    if (!gtk_init_check(nullptr, nullptr)) {
        return "GTK could not be initialised: no display is available";
    }
    gtk::choose_hardware_acceleration_for_display();

    auto host = std::make_unique<Host>();
    host->context = std::move(context);
    host->initScript = std::move(initScript_);
    const AppConfiguration& configuration = host->context.configuration;

    auto data_folder = gtk::prepare_data_folder(configuration.identifier);
    if (!data_folder)
        return data_folder.error();
    GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
        "base-data-directory", data_folder.value().c_str(), "base-cache-directory",
        data_folder.value().c_str(), nullptr));
    host->webContext = GObjectPtr<WebKitWebContext>(
        webkit_web_context_new_with_website_data_manager(data_manager.get()));
    gtk::register_asset_scheme(host->webContext.get(), *host->context.assets,
                               configuration.security);

    SerialWorker& worker = host->commandWorker;
    BridgeThreads threads{[&worker](std::function<void()> task) { worker.post(std::move(task)); },
                          gtk::run_on_window_thread};
    host->bridge = std::make_unique<CommandBridge>(std::move(invokeKey_), std::move(invokeHandler_),
                                                   host->context.commandPermissions, asset_origin(),
                                                   std::move(threads));

    g_idle_add(on_loop_ready, host.get());
    gtk_main();
    // The last window has closed. Take it off the screen now, then let a command that is still
    // running end, so that no tool it started outlives the program.
    gdk_display_flush(gdk_display_get_default());
    host->commandWorker.stop();
    std::exit(0);
}

}  // namespace shell
