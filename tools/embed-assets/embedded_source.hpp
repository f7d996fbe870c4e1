#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "choose_table.hpp"

namespace embed {

struct StoredFile {
    std::string path;
    std::vector<std::uint8_t> stream;
    std::string contentType;
};

// Everything the generated source holds, in the order the program reads it.
struct EmbeddedAssets {
    std::vector<StoredFile> files;
    ChosenTable fileTable;
    std::vector<std::string> scriptHashSources;
    std::vector<std::string> pages;  // HTML pages; none has hashes of its own
    ChosenTable pageTable;
};

// A C++ source that defines veltaro::embedded_asset_store() over static data.
[[nodiscard]] std::string embedded_source(const EmbeddedAssets& assets);

}  // namespace embed
