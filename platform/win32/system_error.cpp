/*
 * Turns a Windows error code into text: the message table's wording, trimmed, or "Unknown error N"
 * when none exists, followed by " (os error N)".
 */
#include "common/system_error.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"

namespace platform {
namespace {

// The message table's text for the code, or nothing when it has none.
std::string system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its pointer through the cast,
    // hence LocalFree afterwards.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr)
        text = win32::to_utf8(std::wstring_view(buffer, length));
    LocalFree(buffer);
    // Trailing spaces, tabs and line breaks are trimmed so the suffix follows the sentence
    // directly.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::string system_error_text(int code) {
    std::string message = system_message(static_cast<DWORD>(code));
    // A code with no message, say 12345, gives "Unknown error 12345 (os error 12345)".
    if (message.empty())
        message = "Unknown error " + std::to_string(code);
    return message + " (os error " + std::to_string(code) + ")";
}

std::string last_system_error_text() {
    return system_error_text(static_cast<int>(GetLastError()));
}

}  // namespace platform
