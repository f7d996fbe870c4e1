/*
 * Fills the shell's start-up record from constants compiled into the program: configuration,
 * product details, command permissions and the default icon. Only the asset store is passed in.
 * Parse results go through required(), which throws when a fixed text fails to parse.
 */
#include "context/build_app_context.hpp"

#include <span>
#include <string>
#include <utility>

#include "context/configuration.hpp"
#include "context/default_window_icon.hpp"
#include "context/permission_data.hpp"

namespace veltaro {
namespace {

constexpr std::string_view kAuthors = "";
constexpr std::string_view kDescription = "Veltaro desktop client";
constexpr std::string_view kPackageName = "veltaro-desktop";

shell::ProductInfo product_info() {
    shell::ProductInfo info;
    info.displayName = std::string(kProductName);
    info.version = required(shell::parse_semantic_version(kVersionText));
    info.authors = kAuthors;
    info.description = kDescription;
    info.packageName = kPackageName;
    return info;
}

shell::Image default_window_icon() {
    // The icon is square, so its one side is used for both width and height; the span views the
    // static pixel array.
    return shell::Image{std::span<const std::uint8_t>(icon::kPixels), icon::kSize, icon::kSize};
}

}  // namespace

shell::AppContext build_app_context(AssetStore assets) {
    shell::AppContext context;
    context.configuration = required(build_configuration());
    context.assets = make_asset_provider(assets);
    context.productInfo = product_info();
    context.commandPermissions = build_command_permissions();
    context.defaultWindowIcon = default_window_icon();
    return context;
}

}  // namespace veltaro
