#include "data_folder.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>

#include "platform/system_error.hpp"

namespace shell::gtk {

platform::Result<std::string> prepare_data_folder(const std::string& identifier) {
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." ||
        identifier == "..") {
        return platform::fail("the application identifier cannot name a folder: " + identifier);
    }
    // g_get_user_data_dir follows $XDG_DATA_HOME and falls back to ~/.local/share.
    gchar* folder = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
    std::string path(folder);
    g_free(folder);
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
        return platform::fail("cannot create the webview data folder " + path + ": " +
                              platform::last_system_error_text());
    }
    return path;
}

}  // namespace shell::gtk
