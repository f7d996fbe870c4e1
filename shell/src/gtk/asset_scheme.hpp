#pragma once
#include <webkit2/webkit2.h>

#include "shell/app_configuration.hpp"
#include "shell/assets.hpp"

namespace shell::gtk {

// Serves the embedded page files under the asset scheme of this web context. The provider and
// the settings must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetProvider& assets,
                           const SecuritySettings& security);

}  // namespace shell::gtk
