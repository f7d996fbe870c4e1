#pragma once
// Reads what the window tests check in a Windows program's file: the optional header's
// subsystem and stack reserve, and its resources by type and id. Plain C++ on the file's bytes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pe {

using Bytes = std::vector<std::uint8_t>;

struct Image {
    std::uint16_t subsystem = 0;
    std::uint64_t stackReserve = 0;
    // Resources by (type id, resource id), the first language of each. Named ones are left out.
    std::map<std::pair<std::uint32_t, std::uint32_t>, Bytes> resources;
};

// The image, or nothing with the reason in `failure`.
std::optional<Image> read_image(const Bytes& file, std::string& failure);

}  // namespace pe
