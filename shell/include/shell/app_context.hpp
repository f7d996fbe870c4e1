/*
 * Bundles what the shell starts from: configuration, product details, command permissions, an
 * owned asset provider and optional extras such as a default window icon.
 */
#pragma once
// The fixed record with which the shell starts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/app_configuration.hpp"
#include "shell/assets.hpp"
#include "shell/image.hpp"
#include "shell/permissions.hpp"
#include "shell/product_info.hpp"

namespace shell {

struct AppContext {
    AppConfiguration configuration;
    ProductInfo productInfo;
    std::optional<std::vector<std::uint8_t>> extraBytes;
    std::optional<Image> defaultWindowIcon;
    CommandPermissionTable commandPermissions;
    // The unique_ptr makes the record move-only.
    std::unique_ptr<AssetProvider> assets;
    std::optional<std::vector<std::string_view>> staticTexts;
};

}  // namespace shell
