/*
 * Asks the system for the user's default locale name and converts it to UTF-8, giving an empty
 * string when the call fails.
 */
#include "win32/user_language.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"

namespace shell::win32 {

std::string user_language() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return "";
    return platform::win32::to_utf8(name);
}

}  // namespace shell::win32
