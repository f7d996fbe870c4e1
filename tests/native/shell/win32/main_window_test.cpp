// A window made from its record: the client area in logical pixels scaled by the window's DPI,
// the limits of its size, its title, its frame; its events. The sizes keep within the 1024 x 768
// screen that Wine has without a display.
#include "win32/main_window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using shell::WindowSettings;
using shell::win32::create_window;
using shell::win32::WindowEvents;

// The base record: 480 x 600 with a least size of 400 x 500 and no greatest size. Each test
// changes single fields from here.
WindowSettings main_window() {
    WindowSettings settings;
    settings.title = "Veltaro";
    settings.width = 480;
    settings.height = 600;
    settings.minWidth = 400;
    settings.minHeight = 500;
    settings.theme = shell::Theme::Dark;
    return settings;
}

struct Size {
    long width = 0;
    long height = 0;
    bool operator==(const Size&) const = default;
};

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << " x " << size.height;
}

// Converts logical pixels to device pixels at the window's DPI, rounded. At 144 DPI, 480 becomes
// 720 and 600 becomes 900; at 96 DPI they stay as they are.
Size scaled(HWND window, int width, int height) {
    const UINT dpi = GetDpiForWindow(window);
    return {std::lround(width * dpi / 96.0), std::lround(height * dpi / 96.0)};
}

Size client_size(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    return {client.right, client.bottom};
}

// Asks for an outer size, as a user's drag or another program would.
Size resized(HWND window, int width, int height) {
    // The size given is the outer frame, but the client area is returned, since that is what the
    // limits are checked against.
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    return client_size(window);
}

// Destroys the window when it goes out of scope, unless the test already did, so an early ASSERT
// leaves no window behind.
struct Window {
    HWND handle;
    ~Window() {
        if (IsWindow(handle))
            DestroyWindow(handle);
    }
};

TEST(MainWindow, ClientAreaTitleAndLeastSize) {
    Window window{create_window(main_window(), nullptr, {})};
    ASSERT_NE(window.handle, nullptr);
    EXPECT_EQ(client_size(window.handle), scaled(window.handle, 480, 600));

    wchar_t title[32] = {};
    GetWindowTextW(window.handle, title, 32);
    EXPECT_EQ(std::wstring(title), L"Veltaro");

    // Asking for a 100 x 100 frame yields the least client size, so the limit applies to the
    // client area, not to the frame.
    EXPECT_EQ(resized(window.handle, 100, 100), scaled(window.handle, 400, 500));
    // Larger stays free.
    EXPECT_GT(resized(window.handle, 900, 700).width, scaled(window.handle, 480, 600).width);
}

TEST(MainWindow, GreatestSize) {
    WindowSettings settings = main_window();
    settings.maxWidth = 600;
    settings.maxHeight = 700;
    Window window{create_window(settings, nullptr, {})};
    ASSERT_NE(window.handle, nullptr);
    // A 3000 x 3000 request is cut down to the greatest client size, 600 x 700 scaled.
    EXPECT_EQ(resized(window.handle, 3000, 3000), scaled(window.handle, 600, 700));
}

TEST(MainWindow, FrameFromTheRecord) {
    struct Case {
        const char* name;
        void (*change)(WindowSettings&);
        LONG_PTR style;    // bits that must be set
        LONG_PTR noStyle;  // bits that must be clear
        LONG_PTR exStyle;  // extended bits that must be set
    };
    // Each case checks only the bits it names. 'not resizable' must keep the caption yet lose the
    // thick frame and maximise box, and 'no decorations' must be a popup without a caption.
    const Case cases[] = {
        {"defaults", [](WindowSettings&) {}, WS_OVERLAPPEDWINDOW, 0, 0},
        {"not resizable", [](WindowSettings& s) { s.resizable = false; }, WS_CAPTION,
         WS_THICKFRAME | WS_MAXIMIZEBOX, 0},
        {"not minimizable", [](WindowSettings& s) { s.minimizable = false; }, WS_THICKFRAME,
         WS_MINIMIZEBOX, 0},
        {"no decorations", [](WindowSettings& s) { s.decorations = false; }, WS_POPUP, WS_CAPTION,
         0},
        {"always on top", [](WindowSettings& s) { s.alwaysOnTop = true; }, 0, 0, WS_EX_TOPMOST},
        {"skips the taskbar", [](WindowSettings& s) { s.skipTaskbar = true; }, 0, 0,
         WS_EX_TOOLWINDOW},
        {"not focusable", [](WindowSettings& s) { s.focusable = false; }, 0, 0, WS_EX_NOACTIVATE},
    };
    for (const Case& c : cases) {
        WindowSettings settings = main_window();
        c.change(settings);
        Window window{create_window(settings, nullptr, {})};
        ASSERT_NE(window.handle, nullptr) << c.name;
        // The styles are read back after creation, so whatever creation or its messages changed is
        // what gets checked.
        const LONG_PTR style = GetWindowLongPtrW(window.handle, GWL_STYLE);
        const LONG_PTR ex_style = GetWindowLongPtrW(window.handle, GWL_EXSTYLE);
        EXPECT_EQ(style & c.style, c.style) << c.name;
        EXPECT_EQ(style & c.noStyle, 0) << c.name;
        EXPECT_EQ(ex_style & c.exStyle, c.exStyle) << c.name;
        // Whatever the frame, the client area keeps its logical size.
        EXPECT_EQ(client_size(window.handle), scaled(window.handle, 480, 600)) << c.name;
    }
}

TEST(MainWindow, TellsOfResizingAndOfItsEnd) {
    Size last{};
    int destroyed = 0;
    WindowEvents events;
    // The handler gets the client rectangle, and keeping its right and bottom lets it be compared
    // with what GetClientRect reports after the same resize.
    events.resized = [&](const RECT& client) { last = {client.right, client.bottom}; };
    events.destroyed = [&] { ++destroyed; };
    Window window{create_window(main_window(), nullptr, events)};
    ASSERT_NE(window.handle, nullptr);
    const Size now = resized(window.handle, 800, 1000);
    EXPECT_EQ(last, now);
    // After this, IsWindow is false in the guard, so the destroyed handler runs once rather than
    // twice.
    DestroyWindow(window.handle);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
