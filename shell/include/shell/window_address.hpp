#pragma once
#include <string>

#include "shell/window_settings.hpp"

namespace shell {

// The address a window's page has: a page path becomes an address under the asset origin, an
// external address stays as it is.
[[nodiscard]] std::string window_address(const WindowUrl& url);

}  // namespace shell
