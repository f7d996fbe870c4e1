/*
 * Works out and creates the per-application folder for webview data, refusing identifiers that
 * cannot stand as a single folder name.
 */
#include "gtk/data_folder.hpp"

#include <glib.h>

#include "platform/files.hpp"

namespace shell::gtk {

platform::Result<std::string> prepare_data_folder(const std::string& identifier) {
    // Empty, ".", "..", or anything containing "/" is refused, so "a/b" or ".." never names a
    // folder outside the user data folder.
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." ||
        identifier == "..") {
        return platform::fail("the application identifier cannot name a folder: " + identifier);
    }
    // g_get_user_data_dir follows $XDG_DATA_HOME and falls back to ~/.local/share.
    const std::string path = platform::join_path(g_get_user_data_dir(), identifier);
    if (auto made = platform::create_private_folders(path); !made) {
        return platform::fail("cannot create the webview data folder " + path + ": " +
                              made.error_text());
    }
    return path;
}

}  // namespace shell::gtk
