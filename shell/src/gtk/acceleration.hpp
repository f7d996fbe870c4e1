#pragma once
#include <webkit2/webkit2.h>

#include <string>

namespace shell::gtk {

// Asks the display's GL once, after GTK has started and before the web context exists: on a
// software renderer, or where the user forces it through the variable named, the webviews paint
// without hardware acceleration.
void choose_hardware_acceleration_for_display(const std::string& forcing_variable);

// Turns hardware acceleration off in the webview's settings where it was so chosen; elsewhere
// the engine's default stays.
void apply_hardware_acceleration(WebKitSettings* settings);

}  // namespace shell::gtk
