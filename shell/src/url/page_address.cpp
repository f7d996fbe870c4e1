#include "url/page_address.hpp"

#include "url/default_port.hpp"
#include "url/uri.hpp"

namespace shell {

std::optional<AddressParts> parse_address(std::string_view url) {
    auto parsed = parse_uri(url);
    if (!parsed || !parsed.value().host || parsed.value().host->empty() ||
        parsed.value().port == 0) {
        return std::nullopt;
    }
    UriParts& uri = parsed.value();
    AddressParts parts;
    parts.scheme = std::move(uri.scheme);
    parts.host = std::move(*uri.host);
    parts.port = uri.port ? uri.port : default_port(parts.scheme);
    parts.hasUserInfo = uri.userinfo.has_value();
    parts.path = uri.path.empty() ? "/" : std::move(uri.path);
    return parts;
}

}  // namespace shell
