#include "gtk/covered_view.hpp"

namespace shell::gtk {
namespace {

// The engine takes its view for visible while it is mapped: minimised windows unmap it, covered
// ones do not. The view keeps its size allocation while not child-visible, so nothing moves.
void show_view(GtkWindow* window, GtkWidget* view, bool shown) {
    if (static_cast<bool>(gtk_widget_get_child_visible(view)) == shown)
        return;
    if (!shown) {
        bool focused = gtk_window_get_focus(window) == view;
        g_object_set_data(G_OBJECT(view), "shell-had-focus", GINT_TO_POINTER(focused));
        gtk_widget_set_child_visible(view, FALSE);
        return;
    }
    gtk_widget_set_child_visible(view, TRUE);
    if (g_object_get_data(G_OBJECT(view), "shell-had-focus") != nullptr)
        gtk_widget_grab_focus(view);
}

gboolean on_visibility_notify(GtkWidget* window, GdkEvent* event, gpointer view) {
    bool covered = event->visibility.state == GDK_VISIBILITY_FULLY_OBSCURED;
    show_view(GTK_WINDOW(window), GTK_WIDGET(view), !covered);
    return FALSE;
}

}  // namespace

void unmap_view_while_covered(GtkWidget* window, GtkWidget* view) {
    gtk_widget_add_events(window, GDK_VISIBILITY_NOTIFY_MASK);
    g_signal_connect(window, "visibility-notify-event", G_CALLBACK(on_visibility_notify), view);
}

}  // namespace shell::gtk
