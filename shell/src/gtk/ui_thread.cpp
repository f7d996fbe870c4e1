#include "gtk/ui_thread.hpp"

#include <glib.h>

namespace shell::gtk {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void release_task(gpointer data) {
    delete static_cast<Task*>(data);
}

}  // namespace

void run_on_ui_thread(std::function<void()> task) {
    // An idle source, not g_main_context_invoke: that runs the task on the calling thread when
    // the UI thread happens not to hold the context, as after the loop has ended.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new Task(std::move(task)), release_task);
}

}  // namespace shell::gtk
