/*
 * Builds a small AssetStore in memory for tests. Each file is encoded with brotli_encode and given
 * a content type, entries point at those streams and types, and one perfect-hash table is chosen
 * over the file paths and another over the page paths. store() hands out the tables by address, so
 * a FixtureStore must outlive every store taken from it, and copying is deleted. stream and
 * point_entry_at let a test spoil or swap an entry's bytes afterwards.
 */
#pragma once
// A small asset store built at test time with the embedder's own table chooser, encoder and
// content-type rule.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/asset_store.hpp"
#include "brotli_encode.hpp"
#include "choose_table.hpp"
#include "content_type.hpp"

struct FixtureFile {
    std::string path;
    std::string text;
};

struct FixturePage {
    std::string path;
    std::vector<shell::CspHash> hashes;
};

class FixtureStore {
  public:
    FixtureStore(std::vector<FixtureFile> files, std::vector<shell::CspHash> script_hashes,
                 std::vector<FixturePage> pages)
        : files_(std::move(files)),
          scriptHashes_(std::move(script_hashes)),
          pages_(std::move(pages)) {
        std::vector<std::string> paths;
        for (const FixtureFile& file : files_) {
            auto stream = embed::brotli_encode(
                {reinterpret_cast<const std::uint8_t*>(file.text.data()), file.text.size()});
            // A failed encoding is recorded as a non-fatal test failure, and construction goes on.
            EXPECT_TRUE(stream.ok());
            streams_.push_back(std::move(stream).value());
            types_.push_back(embed::content_type_of(
                file.path,
                {reinterpret_cast<const std::uint8_t*>(file.text.data()), file.text.size()}));
            paths.push_back(file.path);
        }
        // Entries are made only after every stream and type exists. Entry i takes files_[i].path,
        // streams_[i] and types_[i].
        for (std::size_t i = 0; i < files_.size(); ++i) {
            entries_.push_back({files_[i].path, streams_[i], types_[i]});
        }
        assetTable_ = table_for(paths, entries_, assetDisplacements_);

        std::vector<std::string> page_paths;
        for (const FixturePage& page : pages_) {
            pageEntries_.push_back({page.path, page.hashes});
            page_paths.push_back(page.path);
        }
        // Page entries pair each page path with its own hashes, and they get a table of their own.
        pageTable_ = table_for(page_paths, pageEntries_, pageDisplacements_);
    }

    FixtureStore(const FixtureStore&) = delete;
    FixtureStore& operator=(const FixtureStore&) = delete;

    // The returned store holds the addresses of assetTable_ and pageTable_, so it is valid only
    // while this object lives.
    veltaro::AssetStore store() const { return {&assetTable_, scriptHashes_, &pageTable_}; }

    // The stored stream of one entry, to be cut or spoilt by a test.
    std::vector<std::uint8_t>& stream(std::size_t index) { return streams_[index]; }
    void point_entry_at(std::size_t index, std::span<const std::uint8_t> bytes) {
        // Only the entry's view changes, so the caller must keep those bytes alive while the store
        // is used.
        entries_[index].stored = bytes;
    }

  private:
    template <class Entry>
    static veltaro::PerfectHashTable<Entry> table_for(
        const std::vector<std::string>& paths, const std::vector<Entry>& entries,
        std::vector<veltaro::Displacement>& displacements) {
        // choose_table refuses an empty list, so no paths gives a default-built table instead.
        if (!paths.empty()) {
            auto chosen = embed::choose_table(paths);
            EXPECT_TRUE(chosen.ok());
            // The displacements are copied into the member vector passed in by reference, which
            // the returned table is built over.
            displacements = chosen.value().displacements;
            return {chosen.value().key, displacements, entries};
        }
        return {};
    }

    std::vector<FixtureFile> files_;
    std::vector<shell::CspHash> scriptHashes_;
    std::vector<FixturePage> pages_;
    // Deques keep existing elements in place as they grow, so entries referring to a stream or
    // type are not left pointing at moved storage.
    std::deque<std::vector<std::uint8_t>> streams_;
    std::deque<std::string> types_;
    std::vector<veltaro::AssetEntry> entries_;
    std::vector<veltaro::Displacement> assetDisplacements_;
    veltaro::AssetTable assetTable_;
    std::vector<veltaro::PageHashesEntry> pageEntries_;
    std::vector<veltaro::Displacement> pageDisplacements_;
    veltaro::PageHashTable pageTable_;
};
