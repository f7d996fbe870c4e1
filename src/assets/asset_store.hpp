#pragma once
// The embedded page files: Brotli streams in perfect-hash tables, with the scripts' policy hashes.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "shell/assets.hpp"

namespace veltaro {

// A table built when the program is built: key, displacement pairs, entries.
template <class Entry>
struct PerfectHashTable {
    std::uint64_t key = 0;
    std::span<const std::pair<std::uint32_t, std::uint32_t>> displacements;
    std::span<const Entry> entries;
};

struct AssetEntry {
    std::string_view path;
    std::span<const std::uint8_t> stored;  // one complete Brotli stream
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
AssetStore embedded_asset_store();

// The store behind the shell's asset-provider interface.
std::unique_ptr<shell::AssetProvider> make_asset_provider(AssetStore store);

}  // namespace veltaro
