// A stand-in for the WebView2 loader library, for the Windows window tests: it exports the one
// function the shell asks, and answers the runtime version that STANDIN_WEBVIEW2_VERSION names
// ("120.0.0.0" when unset). An empty value plays a machine without a runtime.
#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <cstring>
#include <cwchar>

#include "tool_text.hpp"

extern "C" __declspec(dllexport) HRESULT WINAPI
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, PWSTR* version) {
    if (version == nullptr)
        return E_POINTER;
    *version = nullptr;
    const std::wstring text =
        tool_text::environment(L"STANDIN_WEBVIEW2_VERSION").value_or(L"120.0.0.0");
    if (text.empty())
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<PWSTR>(CoTaskMemAlloc(bytes));
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), bytes);
    *version = copy;
    return S_OK;
}
