#pragma once
// The UI thread's event loop: a hidden message-only window receives the tasks that other
// threads hand to the UI thread, and the loop runs them between window messages.
#include <windows.h>

#include <functional>

namespace shell::win32 {

class MessageLoop {
  public:
    using Task = std::function<void()>;

    // Creates the message window on the calling thread, which becomes the UI thread.
    MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;
    // Tasks still queued are dropped unrun.
    ~MessageLoop();

    bool ready() const { return window_ != nullptr; }

    // From any thread: the task runs on the UI thread in a later turn of the loop, in the order
    // posted. Once the loop has ended it never runs. False when the system refused the message.
    bool post(Task task) const;

    // Runs until quit() or PostQuitMessage; an exception thrown by a task leaves run() with the
    // loop stopped.
    int run();

    // On the UI thread: ends run() after the current turn.
    static void quit(int code);

    DWORD ui_thread() const { return uiThread_; }

  private:
    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam);
    void drop_queued_tasks();

    HWND window_ = nullptr;
    DWORD uiThread_ = 0;
};

}  // namespace shell::win32
