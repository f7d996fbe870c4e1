#pragma once
// Perfect-hash tables chosen at build time: the hash, the slot rule and the lookup.
// The asset embedder uses the same functions to choose and check its tables.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace veltaro {

using Displacement = std::pair<std::uint32_t, std::uint32_t>;

// A table built when the program is built: key, displacement pairs, entries.
template <class Entry>
struct PerfectHashTable {
    std::uint64_t key = 0;
    std::span<const Displacement> displacements;
    std::span<const Entry> entries;
};

struct TextHashes {
    std::uint32_t g = 0;  // picks the displacement pair
    std::uint32_t f = 0;  // scaled by the pair's first number
    std::uint32_t s = 0;  // added with the pair's second number
};

constexpr std::uint64_t mix64(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// FNV-1a over the bytes, started from the key, then two rounds of mixing for three numbers.
constexpr TextHashes hash_text(std::uint64_t key, std::string_view text) {
    std::uint64_t state = mix64(key) ^ 0xcbf29ce484222325ULL;
    for (const char c : text) {
        state ^= static_cast<unsigned char>(c);
        state *= 0x100000001b3ULL;
    }
    const std::uint64_t first = mix64(state ^ text.size());
    const std::uint64_t second = mix64(first + key);
    return {static_cast<std::uint32_t>(first >> 32), static_cast<std::uint32_t>(first),
            static_cast<std::uint32_t>(second >> 32)};
}

// The one entry position a text can occupy; the lists must not be empty.
constexpr std::uint32_t candidate_slot(const TextHashes& hashes,
                                       std::span<const Displacement> displacements,
                                       std::uint32_t entry_count) {
    const auto [p, q] = displacements[hashes.g % displacements.size()];
    // Unsigned 32-bit arithmetic: it wraps around.
    return (hashes.f * p + hashes.s + q) % entry_count;
}

// The entry whose path is exactly the text, or null.
template <class Entry>
const Entry* find_entry(const PerfectHashTable<Entry>& table, std::string_view text) {
    if (table.displacements.empty() || table.entries.empty()) {
        return nullptr;
    }
    const std::uint32_t slot = candidate_slot(hash_text(table.key, text), table.displacements,
                                              static_cast<std::uint32_t>(table.entries.size()));
    const Entry& candidate = table.entries[slot];
    return candidate.path == text ? &candidate : nullptr;
}

}  // namespace veltaro
