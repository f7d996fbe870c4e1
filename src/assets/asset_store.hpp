#pragma once
// The embedded page files: Brotli streams in perfect-hash tables, with the scripts' policy hashes.
#include <memory>
#include <span>
#include <string_view>

#include "assets/perfect_hash.hpp"
#include "shell/assets.hpp"

namespace veltaro {

struct AssetEntry {
    std::string_view path;
    std::span<const std::uint8_t> stored;  // one complete Brotli stream
    std::string_view contentType;          // decided from the file when it was embedded
};

struct PageHashesEntry {
    std::string_view path;
    std::span<const shell::CspHash> hashes;
};

using AssetTable = PerfectHashTable<AssetEntry>;
using PageHashTable = PerfectHashTable<PageHashesEntry>;

// Refers to static data only: it owns nothing and needs no clean-up.
struct AssetStore {
    const AssetTable* assets = nullptr;
    std::span<const shell::CspHash> scriptHashes;
    const PageHashTable* pageHashes = nullptr;
};

// The page files of this build (generated at build time).
[[nodiscard]] AssetStore embedded_asset_store();

// The store behind the shell's asset-provider interface.
[[nodiscard]] std::unique_ptr<shell::AssetProvider> make_asset_provider(AssetStore store);

}  // namespace veltaro
