#pragma once
#include <string>

#include "platform/result.hpp"

namespace shell::win32 {

// The webview's data folder: named after the application identifier, in the user's local
// application-data folder. Created with its parents when missing.
platform::Result<std::string> prepare_data_folder(const std::string& identifier);

}  // namespace shell::win32
