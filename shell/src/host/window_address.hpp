#pragma once
#include <string>
#include <string_view>

#include "shell/window_settings.hpp"

namespace shell {

// The address a window's page has: a page path becomes an address under the page origin, an
// external address stays as it is.
[[nodiscard]] std::string window_address(const WindowUrl& url, std::string_view page_origin);

}  // namespace shell
