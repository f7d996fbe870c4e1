#pragma once
#include <gtk/gtk.h>

namespace shell::gtk {

// Keeps the window's view unmapped while other windows cover the window whole, so that the web
// engine takes the view for hidden and stops drawing what nobody sees; mapped again as soon as
// any of it shows, with the keyboard focus it had. Where the display cannot tell (a compositing
// one), the view stays as it is.
void unmap_view_while_covered(GtkWidget* window, GtkWidget* view);

}  // namespace shell::gtk
