#pragma once
#include "assets/asset_store.hpp"
#include "shell/app_context.hpp"

namespace veltaro {

// The fixed record with which the shell starts; only the asset store comes from outside.
shell::AppContext build_app_context(AssetStore assets);

}  // namespace veltaro
