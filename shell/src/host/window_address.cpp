/*
 * A page path loses its leading slashes and joins the origin ("//a.html" gives the origin plus
 * "/a.html"); an external address passes unchanged.
 */
#include "host/window_address.hpp"

namespace shell {

std::string window_address(const WindowUrl& url, std::string_view page_origin) {
    if (url.kind == WindowUrl::Kind::External)
        return url.value;
    std::string path = url.value;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return std::string(page_origin) + "/" + path;
}

}  // namespace shell
