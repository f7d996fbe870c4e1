/*
 * Cuts an address down to its request target, everything from the first "/" after "://".
 */
#include "asset_requests.hpp"

namespace shell::win32 {

std::string request_target(std::string_view uri) {
    const auto authority = uri.find("://");
    if (authority == std::string_view::npos)
        return "/";
    const auto path = uri.find('/', authority + 3);
    if (path == std::string_view::npos)
        return "/";
    return std::string(uri.substr(path));
}

}  // namespace shell::win32
