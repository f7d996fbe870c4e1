/*
 * Checks the embedder's table chooser together with the runtime lookup that uses its result, the
 * keyed path hash, and the text of a policy hash source.
 */
#include <gtest/gtest.h>

#include "assets/perfect_hash.hpp"
#include "choose_table.hpp"
#include "csp_hash.hpp"

namespace {

// Each entry carries only a path, which is all these lookups are given.
struct NamedEntry {
    std::string_view path;
};

// For a count of 3 this gives "/assets/file-0.js", "/assets/file-1.js" and "/assets/file-2.js".
std::vector<std::string> numbered_paths(std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back("/assets/file-" + std::to_string(i) + ".js");
    }
    return paths;
}

TEST(ChooseTable, EveryPathIsFoundAtItsOwnPosition) {
    for (std::size_t count = 1; count <= 6; ++count) {
        const std::vector<std::string> paths = numbered_paths(count);
        auto chosen = embed::choose_table(paths);
        ASSERT_TRUE(chosen.ok()) << count << ": " << chosen.error_text();
        EXPECT_EQ(chosen.value().displacements.size(), 1u);

        std::vector<NamedEntry> entries;
        for (const std::string& path : paths) {
            entries.push_back({path});
        }
        // entries follows the order of paths, so entry i must be the one found for paths[i].
        const veltaro::PerfectHashTable<NamedEntry> table{chosen.value().key,
                                                          chosen.value().displacements, entries};
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(veltaro::find_entry(table, paths[i]), &entries[i]) << paths[i];
        }
        // A path that is in no list, with no number, must miss.
        EXPECT_EQ(veltaro::find_entry(table, "/assets/file-.js"), nullptr);
    }
}

TEST(ChooseTable, RefusesDuplicatesAndEmptyLists) {
    // Both a list that repeats "/a" and an empty list must fail.
    EXPECT_FALSE(embed::choose_table(std::vector<std::string>{"/a", "/b", "/a"}).ok());
    EXPECT_FALSE(embed::choose_table(std::vector<std::string>{}).ok());
}

TEST(HashText, DependsOnKeyAndEveryByte) {
    const auto a = veltaro::hash_text(1, "/index.html");
    const auto b = veltaro::hash_text(2, "/index.html");
    const auto c = veltaro::hash_text(1, "/index.htmm");
    // The explicit length of 12 keeps the trailing null byte in the view, so d differs from a by
    // that one byte.
    const auto d = veltaro::hash_text(1, std::string_view("/index.html\0", 12));
    for (const auto& other : {b, c, d}) {
        // Two hashes count as different when any one of g, f or s differs.
        EXPECT_FALSE(a.g == other.g && a.f == other.f && a.s == other.s);
    }
}

TEST(CspSha256Source, KnownDigests) {
    const std::string abc = "abc";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
        {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
    };
    for (const auto& [text, source] : cases) {
        const std::string got = embed::csp_sha256_source(
            {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        EXPECT_EQ(got, source);
        // The length is 8 characters for "'sha256-", plus 44 Base64 characters for 32 bytes
        // (ceil(32/3) × 4), plus the closing quote: 53 in all.
        EXPECT_EQ(got.size(), 53u);
    }
}

}  // namespace
