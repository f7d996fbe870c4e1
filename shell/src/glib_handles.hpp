#pragma once
// Owners of the GLib values that the portable core's address parsing uses.
#include <glib.h>

#include "platform/unique_handle.hpp"

namespace shell {

using GUriPtr = platform::UniqueHandle<GUri*, g_uri_unref>;
using GErrorPtr = platform::UniqueHandle<GError*, g_error_free>;
// A text that GLib allocated for the caller.
using GTextPtr = platform::UniqueHandle<gchar*, g_free>;

}  // namespace shell
