#pragma once
// Owns one kernel handle and closes it once.
#include <windows.h>

#include "platform/unique_handle.hpp"

namespace platform::win32 {

inline bool close_kernel_handle(HANDLE handle) noexcept {
    return CloseHandle(handle) != 0;
}

// Some calls answer "no handle" with INVALID_HANDLE_VALUE, others with null: both count as none.
inline bool is_invalid_handle(HANDLE handle) noexcept {
    return handle == INVALID_HANDLE_VALUE;
}

using UniqueKernelHandle = UniqueHandle<HANDLE, close_kernel_handle, nullptr, is_invalid_handle>;

}  // namespace platform::win32
