#pragma once
#include <functional>

namespace shell::gtk {

// Runs the task on the UI thread, from a later turn of the default main context, whatever
// thread asks; tasks run in the order they were given. A task still waiting when the event loop
// has stopped never runs.
void run_on_ui_thread(std::function<void()> task);

}  // namespace shell::gtk
