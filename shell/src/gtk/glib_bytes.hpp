#pragma once
// Owns one GBytes reference; released when the owner goes.
#include <glib.h>

#include "platform/unique_handle.hpp"

namespace shell::gtk {

using GBytesPtr = platform::UniqueHandle<GBytes*, g_bytes_unref>;

}  // namespace shell::gtk
