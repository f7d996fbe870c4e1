#pragma once
// The asset protocol: answers the webview's requests for the embedded page files.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_configuration.hpp"
#include "shell/assets.hpp"

namespace shell {

// The scheme under which the shell serves the page files; the page's origin is
// kAssetScheme + "://" + kAssetHost.
inline constexpr std::string_view kAssetScheme = "app";
inline constexpr std::string_view kAssetHost = "localhost";
std::string asset_origin();

struct AssetAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

// `target` is the request's path with its query and fragment ("/index.html?x#y").
AssetAnswer answer_asset_request(const AssetProvider& assets, const SecuritySettings& security,
                                 std::string_view target, std::string_view page_origin);

}  // namespace shell
