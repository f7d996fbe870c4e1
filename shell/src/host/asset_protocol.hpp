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

// The scheme under which the shell serves the page files.
inline constexpr std::string_view kAssetScheme = "app";
inline constexpr std::string_view kAssetHost = "localhost";
// The page's origin, as the engine gives it to the scheme's pages: WebKit keeps the scheme
// ("app://localhost"); WebView2 serves a custom scheme's files under plain HTTP, at the
// scheme's name with ".localhost" ("http://app.localhost").
enum class AssetOriginForm { OwnScheme, HttpLocalhost };
[[nodiscard]] std::string asset_origin(AssetOriginForm form);

struct AssetAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

// `target` is the request's path with its query and fragment ("/index.html?x#y").
AssetAnswer answer_asset_request(const AssetProvider& assets, const SecuritySettings& security,
                                 std::string_view target, std::string_view page_origin);

}  // namespace shell
