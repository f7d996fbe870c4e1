// Reads a program's window from the Win32 side, for the window tests: Wine sets no minimum-size
// hint on the X window, so the limits are seen only here.
// Usage: window-probe TITLE | window-probe --text TITLE
// Prints "windows N" (visible top-level windows with exactly that title); for the first one
// "client W H" and "dpi D", then "shrunk W H": its client area after a move asked it to be
// 100 x 100 pixels, as a user's drag would. The window gets its size back afterwards.
// With --text, for the first one instead "text T" for each of its static texts (a dialog's
// message), in UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tool_text.hpp"

namespace {

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK consider(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && search->title == title)
        search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK print_static_text(HWND child, LPARAM) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    if (_wcsicmp(kind, L"Static") == 0) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), int(text.size()))));
        if (!text.empty())
            std::printf("text %s\n", tool_text::utf8(text).c_str());
    }
    return TRUE;
}

SIZE client_size(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool texts = argc == 3 && std::wstring(argv[1]) == L"--text";
    if (argc != 2 && !texts) {
        std::fputs("usage: window-probe [--text] TITLE\n", stderr);
        return 2;
    }
    Search search{argv[argc - 1], {}};
    EnumWindows(consider, reinterpret_cast<LPARAM>(&search));
    std::printf("windows %zu\n", search.found.size());
    if (search.found.empty())
        return 0;
    HWND window = search.found.front();
    if (texts) {
        EnumChildWindows(window, print_static_text, 0);
        return 0;
    }
    const SIZE client = client_size(window);
    std::printf("client %ld %ld\n", client.cx, client.cy);
    std::printf("dpi %u\n", GetDpiForWindow(window));

    RECT outer{};
    GetWindowRect(window, &outer);
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, 0, 0, 100, 100, kFlags);
    const SIZE shrunk = client_size(window);
    std::printf("shrunk %ld %ld\n", shrunk.cx, shrunk.cy);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, kFlags);
    std::fflush(stdout);
    return 0;
}
