#pragma once
#include "assets/asset_store.hpp"
#include "context/required.hpp"
#include "shell/app_context.hpp"

namespace veltaro {

// The fixed record with which the shell starts; only the asset store comes from outside.
// Throws platform::FatalError should one of its fixed texts fail to parse.
[[nodiscard]] shell::AppContext build_app_context(AssetStore assets);

}  // namespace veltaro
