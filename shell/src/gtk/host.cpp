// The GTK host, where the builder builds and runs the shell: the GTK main loop, GTK windows and
// WebKitGTK webviews under the portable core.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <memory>

#include "bridge/page_scripts.hpp"
#include "gtk/acceleration.hpp"
#include "gtk/asset_scheme.hpp"
#include "gtk/data_folder.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/ui_thread.hpp"
#include "gtk/window.hpp"
#include "host/host_core.hpp"
#include "shell/builder.hpp"

namespace shell {
namespace {

using gtk::GObjectPtr;

class GtkHost final : public WindowHost {
  public:
    explicit GtkHost(GObjectPtr<WebKitWebContext> web_context)
        : webContext_(std::move(web_context)) {}

    // WebKit shows the scheme's pages under the scheme itself.
    std::string page_origin() const override { return asset_origin(AssetOriginForm::OwnScheme); }

    void run_loop(std::function<void()> first_turn) override {
        firstTurn_ = std::move(first_turn);
        g_idle_add(
            [](gpointer data) {
                static_cast<GtkHost*>(data)->firstTurn_();
                return G_SOURCE_REMOVE;
            },
            this);
        gtk_main();
        // Take the closed windows off the screen now, before the core waits for a running
        // command.
        gdk_display_flush(gdk_display_get_default());
    }

    void quit_loop() override { gtk_main_quit(); }

    void create_window(const WindowRequest& request) override {
        gtk::create_window(request, webContext_.get());
    }

    void post_to_ui_thread(std::function<void()> task) override {
        gtk::run_on_ui_thread(std::move(task));
    }

  private:
    GObjectPtr<WebKitWebContext> webContext_;
    std::function<void()> firstTurn_;
};

}  // namespace

std::string Builder::build_and_run(AppContext context) && {
    if (!context.assets)
        return "the application context has no asset provider";
    if (!gtk_init_check(nullptr, nullptr)) {
        return "GTK could not be initialised: no display is available";
    }
    gtk::choose_hardware_acceleration_for_display(hardwareAccelerationVariable_);

    auto data_folder = gtk::prepare_data_folder(context.configuration.identifier);
    if (!data_folder)
        return data_folder.error_text();
    GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
        "base-data-directory", data_folder.value().c_str(), "base-cache-directory",
        data_folder.value().c_str(), nullptr));
    GObjectPtr<WebKitWebContext> web_context(
        webkit_web_context_new_with_website_data_manager(data_manager.get()));
    gtk::register_asset_scheme(web_context.get());

    GtkHost host(std::move(web_context));
    std::string init_script = invoke_init_script(invokeKey_, PageChannel::WebkitMessageHandler);
    HostCore core(host, std::move(context), std::move(invokeKey_), std::move(init_script),
                  std::move(invokeHandler_));
    // The process ends here; the windows' webviews may still refer to the core.
    std::exit(core.run());
}

}  // namespace shell
