#pragma once
#include <windows.h>

#include "platform/unique_handle.hpp"
#include "shell/image.hpp"

namespace shell::win32 {

using IconHandle = platform::UniqueHandle<HICON, DestroyIcon>;

// The picture as a window icon, with its transparency; empty when the system refuses it.
IconHandle make_window_icon(const Image& picture);

}  // namespace shell::win32
