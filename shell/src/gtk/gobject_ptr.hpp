#pragma once
// Owns one GObject reference; released when the owner goes.
#include <glib-object.h>

#include "platform/unique_handle.hpp"

namespace shell::gtk {

template <class T>
using GObjectPtr = platform::UniqueHandle<T*, g_object_unref>;

}  // namespace shell::gtk
