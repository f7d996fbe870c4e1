#pragma once
#include <webkit2/webkit2.h>

namespace shell::gtk {

// Turns hardware acceleration off in the webview's settings where the display's GL is a
// software one (or forced so); elsewhere the engine's default stays. The display is asked once.
void apply_hardware_acceleration(WebKitSettings* settings);

}  // namespace shell::gtk
