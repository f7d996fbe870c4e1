#pragma once
// A page's origin, and whether a page is the shell's own: what the navigation guard and the
// bridge's caller check decide by.
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// "scheme://host[:port]" in lower case, the port only when it is not the scheme's default;
// nothing for an address without a host ("about:blank", "data:…") or one that does not parse.
[[nodiscard]] std::optional<std::string> url_origin(std::string_view url);

// Whether the page at `page_url` is one the shell serves itself, from `asset_origin`.
[[nodiscard]] bool is_local_page(std::string_view page_url, std::string_view asset_origin);

}  // namespace shell
