#pragma once
// Owns one GBytes reference; released when the owner goes.
#include <glib.h>

#include <memory>

namespace shell::gtk {

struct GBytesRelease {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesRelease>;

}  // namespace shell::gtk
