#pragma once
// Thread names that the system keeps whole (kernel32, Windows 10 version 1607 and later). The
// mingw-w64 headers of this Debian release do not declare them; its kernel32 import library
// has them.
#include <windows.h>

extern "C" {
HRESULT WINAPI SetThreadDescription(HANDLE thread, PCWSTR description);
HRESULT WINAPI GetThreadDescription(HANDLE thread, PWSTR* description);
}
