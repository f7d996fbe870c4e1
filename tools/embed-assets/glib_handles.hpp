#pragma once
// Owners of the GLib values that the embedder uses.
#include <glib.h>

#include "platform/unique_handle.hpp"

namespace embed {

using ChecksumPtr = platform::UniqueHandle<GChecksum*, g_checksum_free>;
// A text that GLib allocated for the caller.
using GTextPtr = platform::UniqueHandle<gchar*, g_free>;

}  // namespace embed
