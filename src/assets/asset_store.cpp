// Interim: serves nothing until the asset store is built.
#include "assets/asset_store.hpp"

namespace veltaro {
namespace {

class EmptyAssets final : public shell::AssetProvider {
public:
    void prepare_assets() override {}
    std::optional<shell::AssetBytes> get_asset(std::string_view) const override { return {}; }
    std::vector<shell::StoredAsset> list_assets() const override { return {}; }
    std::vector<shell::CspHash> script_hashes(std::string_view) const override { return {}; }
};

}  // namespace

std::unique_ptr<shell::AssetProvider> make_asset_provider(AssetStore) {
    return std::make_unique<EmptyAssets>();
}

}  // namespace veltaro
