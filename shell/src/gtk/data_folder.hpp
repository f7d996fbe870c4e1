#pragma once
#include <string>

#include "platform/result.hpp"

namespace shell::gtk {

// The webview's data folder: named after the application identifier, in the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share). Created with its parents when missing.
platform::Result<std::string> prepare_data_folder(const std::string& identifier);

}  // namespace shell::gtk
