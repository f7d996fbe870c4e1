#include "gtk/acceleration.hpp"

#include <gdk/gdkx.h>

#define GLX_GLXEXT_PROTOTYPES
#include <GL/glx.h>
#include <GL/glxext.h>

#include <cstring>

#include "gtk/acceleration_choice.hpp"
#include "platform/environment.hpp"

namespace shell::gtk {
namespace {

// GTK has loaded the display's GL driver when it chose its visuals, so asking its renderer's
// name through GLX needs no context and costs under a millisecond. (glXQueryExtension and
// glXGetProcAddress cost several: the extension list says whether there is GL at all, and
// the legacy GL library exports the query itself.)
GlRenderer query_gl_renderer() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        // Another windowing system: nothing cheap to ask, so the engine decides.
        return {true, ""};
    }
    Display* x_display = gdk_x11_display_get_xdisplay(display);
    const int screen = DefaultScreen(x_display);
    const char* extensions = glXQueryExtensionsString(x_display, screen);
    if (extensions == nullptr) {
        return {false, ""};
    }
    if (std::strstr(extensions, "GLX_MESA_query_renderer") == nullptr) {
        return {true, ""};
    }
    const char* name =
        glXQueryRendererStringMESA(x_display, screen, 0, GLX_RENDERER_DEVICE_ID_MESA);
    return {true, name != nullptr ? name : ""};
}

HardwareAcceleration chosen = HardwareAcceleration::EngineDefault;

}  // namespace

void choose_hardware_acceleration_for_display(const std::string& forcing_variable) {
    std::optional<std::string> forced;
    if (!forcing_variable.empty())
        forced = platform::get_env(forcing_variable);
    chosen = choose_hardware_acceleration(forced, query_gl_renderer());
    if (chosen == HardwareAcceleration::Never) {
        // Without GPU painting the engine's DMA-BUF renderer only costs memory (some 5 MB in this
        // process); a value the user set stays.
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    }
}

void apply_hardware_acceleration(WebKitSettings* settings) {
    if (chosen == HardwareAcceleration::Never) {
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
}

}  // namespace shell::gtk
