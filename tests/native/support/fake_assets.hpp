/*
 * Stands in for an AssetProvider in tests. files and types answer lookups by path, scriptHashList
 * answers every page alike, and the mutable logs let const lookups be checked after the fact.
 */
#pragma once
// A provider over plain bytes and content types by path that records every path it is asked for
// and counts its preparations.
#include <map>
#include <string>
#include <vector>

#include "shell/assets.hpp"

class FakeAssets final : public shell::AssetProvider {
  public:
    // The transparent std::less<> lets find take the string_view path without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> files;
    std::map<std::string, std::string, std::less<>> types;
    std::vector<shell::CspHash> scriptHashList;
    mutable std::vector<std::string> askedPaths;
    mutable std::vector<std::string> askedPages;
    int prepareCalls = 0;

    void prepare_assets() override { ++prepareCalls; }

    std::optional<shell::AssetBytes> get_asset(std::string_view path) const override {
        // The path is recorded before the lookup, so misses are logged too.
        askedPaths.emplace_back(path);
        const auto found = files.find(path);
        if (found == files.end()) {
            return std::nullopt;
        }
        return shell::AssetBytes(found->second.begin(), found->second.end());
    }

    // Returns an empty list whatever files holds.
    std::vector<shell::StoredAsset> list_assets() const override { return {}; }

    std::vector<shell::CspHash> script_hashes(std::string_view page_path) const override {
        askedPages.emplace_back(page_path);
        return scriptHashList;
    }

    std::optional<std::string_view> content_type(std::string_view path) const override {
        const auto found = types.find(path);
        if (found == types.end()) {
            return std::nullopt;
        }
        // The view points into types, so it stays valid only while that entry is in the map.
        return found->second;
    }
};
