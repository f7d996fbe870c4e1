/*
 * Creates and shows the shell's top-level Win32 windows from WindowSettings. create_window
 * registers the class and builds a heap WindowState with the size limits, styles and event
 * callbacks, which goes in as the creation parameter. window_procedure stores it in GWLP_USERDATA
 * at WM_NCCREATE, uses it for tracking limits, resizes and destruction, and deletes it at
 * WM_NCDESTROY. Logical sizes in the settings become physical pixels at the window's DPI.
 * show_window comes after create_window and applies visibility, fullscreen, maximising, focus and
 * bottom order.
 */
#include "win32/main_window.hpp"

#include <dwmapi.h>

#include <cmath>
#include <memory>

#include "platform/win32/wide_text.hpp"

namespace shell::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ShellWindow";
// The dark title bar; the attribute has this number from Windows 10 20H1 on.
constexpr DWORD kUseImmersiveDarkMode = 20;
// Logical pixels are counted at 96 DPI: 100 logical pixels at 144 DPI become 150 physical ones.
constexpr double kLogicalDpi = 96.0;

// The styles are the ones the window was created with; outer_size uses them to turn client sizes
// into outer sizes.
struct WindowState {
    std::optional<double> minWidth, minHeight, maxWidth, maxHeight;
    DWORD style;
    DWORD exStyle;
    WindowEvents events;
};

WindowState* state_of(HWND window) {
    return reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int physical(double logical, UINT dpi) {
    // With 125 logical pixels at 120 DPI, the product 156.25 rounds to 156.
    return static_cast<int>(std::lround(logical * dpi / kLogicalDpi));
}

// The outer size of a window whose client area has the logical size, at the window's DPI.
SIZE outer_size(const WindowState& state, double width, double height, UINT dpi) {
    RECT rect{0, 0, physical(width, dpi), physical(height, dpi)};
    // Adds the frame and caption for the stored styles at that DPI, with no menu, so the sizes in
    // the settings apply to the client area.
    AdjustWindowRectExForDpi(&rect, state.style, FALSE, state.exStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void limit_size(HWND window, const WindowState& state, MINMAXINFO& limits) {
    const UINT dpi = GetDpiForWindow(window);
    // Only the named axis is written. The size worked out from 0 for an unnamed axis is dropped,
    // and the system's own limit stays for it.
    if (state.minWidth || state.minHeight) {
        const SIZE least =
            outer_size(state, state.minWidth.value_or(0), state.minHeight.value_or(0), dpi);
        if (state.minWidth)
            limits.ptMinTrackSize.x = least.cx;
        if (state.minHeight)
            limits.ptMinTrackSize.y = least.cy;
    }
    if (state.maxWidth || state.maxHeight) {
        const SIZE most =
            outer_size(state, state.maxWidth.value_or(0), state.maxHeight.value_or(0), dpi);
        if (state.maxWidth)
            limits.ptMaxTrackSize.x = most.cx;
        if (state.maxHeight)
            limits.ptMaxTrackSize.y = most.cy;
    }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // lpCreateParams is the WindowState that create_window passed to CreateWindowExW.
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    WindowState* state = state_of(window);
    // Messages that come before WM_NCCREATE, such as the first WM_GETMINMAXINFO, or after
    // WM_NCDESTROY find no state and get the default handling.
    if (state == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
        case WM_GETMINMAXINFO:
            limit_size(window, *state, *reinterpret_cast<MINMAXINFO*>(lparam));
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<RECT*>(lparam);
            // The suggested rectangle is given for the new DPI, so applying it keeps the logical
            // size when the window moves between monitors.
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            // The events are in the state from creation on, so this callback can run before
            // create_window has returned.
            if (state->events.resized) {
                RECT client{};
                GetClientRect(window, &client);
                state->events.resized(client);
            }
            return 0;
        case WM_DESTROY:
            // Runs while the window still exists; its state lives on until WM_NCDESTROY, the last
            // message.
            if (state->events.destroyed)
                state->events.destroyed();
            return 0;
        case WM_NCDESTROY:
            // Clearing the pointer before the delete means a later message finds no state rather
            // than a freed one.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete state;
            return DefWindowProcW(window, message, wparam, lparam);
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

void register_class(HINSTANCE instance) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour index plus one is the Win32 form for a class background brush.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);  // a second window finds it registered
}

DWORD window_style(const WindowSettings& settings) {
    // Without decorations a popup keeps a sizing frame. Removing it when the window is not
    // resizable also removes the maximise box, whatever maximizable says.
    DWORD style = settings.decorations ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_THICKFRAME;
    if (!settings.resizable)
        style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    if (!settings.maximizable)
        style &= ~WS_MAXIMIZEBOX;
    if (!settings.minimizable)
        style &= ~WS_MINIMIZEBOX;
    return style;
}

DWORD window_ex_style(const WindowSettings& settings) {
    DWORD style = 0;
    if (settings.alwaysOnTop)
        style |= WS_EX_TOPMOST;
    // A tool window has no taskbar button, and WS_EX_NOACTIVATE keeps clicks from activating the
    // window.
    if (settings.skipTaskbar)
        style |= WS_EX_TOOLWINDOW;
    if (!settings.focusable)
        style |= WS_EX_NOACTIVATE;
    return style;
}

RECT work_area(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // The work area leaves out the taskbar; a window off every monitor uses the nearest one.
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

void place(HWND window, const WindowSettings& settings, const WindowState& state) {
    const UINT dpi = GetDpiForWindow(window);
    const SIZE size = outer_size(state, settings.width, settings.height, dpi);
    RECT now{};
    GetWindowRect(window, &now);
    POINT origin{now.left, now.top};
    // Both x and y are needed, and together they win over center. Otherwise the position chosen at
    // creation stays and only the size is set.
    if (settings.x && settings.y) {
        origin = {physical(*settings.x, dpi), physical(*settings.y, dpi)};
    } else if (settings.center) {
        const RECT area = work_area(window);
        // A 1920 by 1040 work area at the origin and an 800 by 600 window give the origin (560,
        // 220).
        origin = {area.left + (area.right - area.left - size.cx) / 2,
                  area.top + (area.bottom - area.top - size.cy) / 2};
    }
    SetWindowPos(window, nullptr, origin.x, origin.y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void request_theme(HWND window, Theme theme) {
    // The attribute takes a BOOL. Light asks for FALSE, and with no theme set this is never
    // called.
    const BOOL dark = theme == Theme::Dark;
    // Older systems do not know the attribute; the frame then keeps the system's colours.
    (void)DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

}  // namespace

HWND create_window(const WindowSettings& settings, HICON icon, WindowEvents events) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    register_class(instance);
    auto state = std::make_unique<WindowState>(
        WindowState{settings.minWidth, settings.minHeight, settings.maxWidth, settings.maxHeight,
                    window_style(settings), window_ex_style(settings), std::move(events)});
    const WindowState& placed = *state;
    // CW_USEDEFAULT lets the system choose; place then sets the size and perhaps the position.
    HWND window = CreateWindowExW(placed.exStyle, kClassName,
                                  platform::win32::to_wide(settings.title).c_str(), placed.style,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  nullptr, nullptr, instance, state.get());
    if (window == nullptr)
        return nullptr;
    // The state is released only once the window exists; window_procedure deletes it at
    // WM_NCDESTROY.
    state.release();  // the window owns it now, until WM_NCDESTROY
    if (settings.theme)
        request_theme(window, *settings.theme);
    if (icon != nullptr) {
        // One icon serves both the large and the small slot.
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    if (!settings.closable) {
        // Greys Close in the system menu, which also disables the caption's close button.
        EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
    place(window, settings, placed);
    return window;
}

void show_window(HWND window, const WindowSettings& settings) {
    // A hidden window also skips fullscreen and the bottom order.
    if (!settings.visible)
        return;
    if (settings.fullscreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        // Fullscreen replaces the whole style with WS_POPUP and covers the full monitor rather
        // than its work area; SWP_FRAMECHANGED makes the new style take effect.
        SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP);
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    }
    // Focus is asked only of a focusable window. Maximising wins over both and shows the window
    // active.
    const bool activate = settings.focus && settings.focusable;
    ShowWindow(window, settings.maximized ? SW_SHOWMAXIMIZED
                       : activate         ? SW_SHOW
                                          : SW_SHOWNOACTIVATE);
    if (settings.alwaysOnBottom) {
        // Moves the window to the bottom of the z-order once, after it is shown, without moving,
        // sizing or activating it.
        SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Paints the client area now rather than waiting for the queue.
    UpdateWindow(window);
}

}  // namespace shell::win32
