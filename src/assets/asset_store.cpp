/*
 * Adapts an AssetStore to the shell's provider interface. Lookups go through the perfect-hash
 * tables, and file bytes are decoded from Brotli on every request. Listing returns the stored
 * compressed spans unchanged. Script hashes join the global list with the page's own. An absent
 * table acts as an empty one.
 */
#include "assets/asset_store.hpp"

#include "assets/brotli_decode.hpp"

namespace veltaro {
namespace {

class StoredAssets final : public shell::AssetProvider {
  public:
    // Copies only the store's pointers and spans; the static data they refer to must outlive the
    // provider.
    explicit StoredAssets(AssetStore store) : store_(store) {}

    void prepare_assets() override {}

    std::optional<shell::AssetBytes> get_asset(std::string_view path) const override {
        const AssetEntry* entry = entry_at(path);
        if (entry == nullptr) {
            return std::nullopt;
        }
        // Decoded anew on each call; a corrupt stream gives no value, the same as an unknown path.
        return decode_brotli(entry->stored);
    }

    std::vector<shell::StoredAsset> list_assets() const override {
        std::vector<shell::StoredAsset> listed;
        if (store_.assets != nullptr) {
            listed.reserve(store_.assets->entries.size());
            for (const AssetEntry& entry : store_.assets->entries) {
                listed.emplace_back(entry.path, entry.stored);
            }
        }
        return listed;
    }

    std::vector<shell::CspHash> script_hashes(std::string_view page_path) const override {
        // Global hashes come first, then the page's: two global hashes and one page hash give
        // three, in that order.
        std::vector<shell::CspHash> hashes(store_.scriptHashes.begin(), store_.scriptHashes.end());
        if (store_.pageHashes != nullptr) {
            if (const PageHashesEntry* page = find_entry(*store_.pageHashes, page_path)) {
                hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
            }
        }
        return hashes;
    }

    std::optional<std::string_view> content_type(std::string_view path) const override {
        const AssetEntry* entry = entry_at(path);
        // An empty stored type counts as unknown.
        if (entry == nullptr || entry->contentType.empty()) {
            return std::nullopt;
        }
        return entry->contentType;
    }

  private:
    const AssetEntry* entry_at(std::string_view path) const {
        return store_.assets != nullptr ? find_entry(*store_.assets, path) : nullptr;
    }

    AssetStore store_;
};

}  // namespace

std::unique_ptr<shell::AssetProvider> make_asset_provider(AssetStore store) {
    return std::make_unique<StoredAssets>(store);
}

}  // namespace veltaro
