/*
 * External addresses pass unchanged. App paths lose their leading slashes and are joined to the
 * asset origin, so "/a.html" and "a.html" give the same address.
 */
#include "shell/window_address.hpp"

#include "shell/asset_protocol.hpp"

namespace shell {

std::string window_address(const WindowUrl& url) {
    if (url.kind == WindowUrl::Kind::External)
        return url.value;
    std::string path = url.value;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return asset_origin() + "/" + path;
}

}  // namespace shell
