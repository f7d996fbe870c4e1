#include "win32/message_loop.hpp"

#include <memory>

namespace shell::win32 {
namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kClassName[] = L"ShellMessageWindow";

std::unique_ptr<MessageLoop::Task> take_task(LPARAM lparam) {
    return std::unique_ptr<MessageLoop::Task>(reinterpret_cast<MessageLoop::Task*>(lparam));
}

}  // namespace

LRESULT CALLBACK MessageLoop::window_procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
    // Reached only from loops other than ours, such as a dialog's or a window's move loop.
    if (message == kRunTask) {
        (*take_task(lparam))();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

MessageLoop::MessageLoop() : uiThread_(GetCurrentThreadId()) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);  // fails harmlessly when a second loop registers it again
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                              nullptr);
}

MessageLoop::~MessageLoop() {
    drop_queued_tasks();
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool MessageLoop::post(Task task) const {
    auto owned = std::make_unique<Task>(std::move(task));
    if (!PostMessageW(window_, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get())))
        return false;
    owned.release();  // the message owns it now
    return true;
}

int MessageLoop::run() {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1)
            return got == 0 ? static_cast<int>(message.wParam) : -1;
        if (message.hwnd == window_ && message.message == kRunTask) {
            // Run here rather than in the window procedure, so that what a task throws leaves
            // the loop without crossing the system's frames.
            (*take_task(message.lParam))();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void MessageLoop::quit(int code) {
    PostQuitMessage(code);
}

void MessageLoop::drop_queued_tasks() {
    MSG message;
    while (window_ != nullptr && PeekMessageW(&message, window_, kRunTask, kRunTask, PM_REMOVE))
        take_task(message.lParam);
}

}  // namespace shell::win32
