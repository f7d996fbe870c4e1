/*
 * Checks for a runtime by loading the loader library from the application or system folder,
 * looking up its version export and calling it for the installed runtime. Any failure along the
 * way gives the missing-runtime error. Also shows a modal error box that has no owner window.
 */
#include "win32/webview_runtime.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include "platform/win32/wide_text.hpp"

namespace shell::win32 {
namespace {

constexpr wchar_t kLoaderLibrary[] = L"WebView2Loader.dll";
constexpr char kVersionFunction[] = "GetAvailableCoreWebView2BrowserVersionString";
constexpr wchar_t kDialogTitle[] = L"Error";

// The loader's export: a runtime folder (null: the installed runtime) and the version it
// found, which the caller frees with CoTaskMemFree.
using VersionFunction = HRESULT(WINAPI*)(PCWSTR browser_folder, PWSTR* version);

// Frees the loaded library on every return path of the lookup, so the version function pointer is
// only used while the library is loaded.
struct Library {
    HMODULE module;
    ~Library() {
        if (module != nullptr)
            FreeLibrary(module);
    }
};

}  // namespace

platform::Result<std::string> find_webview_runtime() {
    Library loader{
        LoadLibraryExW(kLoaderLibrary, nullptr,
                       LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32)};
    if (loader.module == nullptr)
        return platform::fail(kMissingRuntimeText);
    auto version_of = reinterpret_cast<VersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(loader.module, kVersionFunction)));
    if (version_of == nullptr)
        return platform::fail(kMissingRuntimeText);
    PWSTR version = nullptr;
    const HRESULT result = version_of(nullptr, &version);
    // The version text is copied before it is freed; CoTaskMemFree accepts null, so the free needs
    // no check.
    std::string text = version != nullptr ? platform::win32::to_utf8(version) : std::string();
    CoTaskMemFree(version);
    if (FAILED(result) || text.empty())
        return platform::fail(kMissingRuntimeText);
    return text;
}

void show_error_dialog(const std::string& text) {
    MessageBoxW(nullptr, platform::win32::to_wide(text).c_str(), kDialogTitle,
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace shell::win32
