#include "platform/fatal.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"
#include "win32/thread_description.hpp"

namespace platform {
namespace {

// Static initialisation runs on the process's main thread, before main.
const DWORD kMainThreadId = GetCurrentThreadId();

}  // namespace

std::string current_thread_name() {
    if (GetCurrentThreadId() == kMainThreadId)
        return "main";
    PWSTR description = nullptr;
    std::string name;
    if (SUCCEEDED(GetThreadDescription(GetCurrentThread(), &description)) && description)
        name = win32::to_utf8(description);
    LocalFree(description);
    return name.empty() ? "<unnamed>" : name;
}

}  // namespace platform
