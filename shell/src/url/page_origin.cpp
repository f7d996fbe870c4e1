/*
 * Builds an origin string from a parsed address and compares two such strings to decide whether a
 * page is the shell's own.
 */
#include "url/page_origin.hpp"

#include "url/default_port.hpp"
#include "url/page_address.hpp"

namespace shell {

std::optional<std::string> url_origin(std::string_view url) {
    std::optional<AddressParts> parts = parse_address(url);
    // An IPv6 host would need its brackets back, and no pattern names one.
    if (!parts || parts->host.find(':') != std::string::npos)
        return std::nullopt;
    std::string origin = parts->scheme + "://" + parts->host;
    if (parts->port && parts->port != default_port(parts->scheme)) {
        origin += ":" + std::to_string(*parts->port);
    }
    return origin;
}

bool is_local_page(std::string_view page_url, std::string_view asset_origin) {
    std::optional<std::string> page = url_origin(page_url);
    std::optional<std::string> own = url_origin(asset_origin);
    return page && own && *page == *own;
}

}  // namespace shell
