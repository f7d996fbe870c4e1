/*
 * Parses the bytes of a 64-bit Windows program into the fields Image holds. Reader makes
 * little-endian reads that are checked against the buffer's end and throws the offending offset as
 * a std::size_t. read_image catches that one type and turns it into the failure text, so a bad
 * offset in any step ends the same way. Resources maps relative virtual addresses to file offsets
 * through the section table and lists a directory's numbered entries, which read_image follows
 * down three levels: type, id, language.
 */
#include "pe_image.hpp"

#include <algorithm>
#include <string>

namespace pe {
namespace {

// Optional header magic of a PE32+ image; any other value, such as a 32-bit image's, is refused.
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::size_t kResourceDirectory = 2;
// High bit of an entry's offset field: when set, the rest is a subdirectory's offset from the
// resource root; when clear, it is a data entry's offset.
constexpr std::uint32_t kSubdirectory = 0x80000000u;

class Reader {
  public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

    bool has(std::size_t at, std::size_t size) const {
        // Checks size against what is left after at, so at + size is never computed and cannot
        // wrap.
        return at <= bytes_.size() && size <= bytes_.size() - at;
    }
    std::uint64_t number(std::size_t at, int size) const {
        if (!has(at, size))
            throw std::size_t(at);
        std::uint64_t value = 0;
        // Least significant byte first: bytes 4D 5A at offset 0 give 0x5A4D.
        for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes_[at + i];
        return value;
    }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(number(at, 2)); }
    std::uint32_t u32(std::size_t at) const { return static_cast<std::uint32_t>(number(at, 4)); }
    Bytes slice(std::size_t at, std::size_t size) const {
        if (!has(at, size))
            throw std::size_t(at);
        return Bytes(bytes_.begin() + at, bytes_.begin() + at + size);
    }

  private:
    const Bytes& bytes_;
};

struct Section {
    std::uint32_t address, size, fileOffset;
};

struct Resources {
    const Reader& file;
    std::vector<Section> sections;
    std::size_t root = 0;  // file offset of the resource directory

    std::size_t offset_of(std::uint32_t address) const {
        for (const Section& s : sections) {
            // Written as a difference so address + size cannot wrap; with a section at 0x2000 of
            // 0x1000 bytes stored from file offset 0x600, address 0x2010 gives 0x610.
            if (address >= s.address && address - s.address < s.size)
                return s.fileOffset + (address - s.address);
        }
        throw std::size_t(address);
    }

    // The directory's entries with numeric ids: (id, offset field).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries(std::size_t directory) const {
        // Named entries come first in the entry array, so the numbered ones start after them; each
        // entry is 8 bytes, after the directory's 16-byte header.
        const std::size_t named = file.u16(directory + 12);
        const std::size_t numbered = file.u16(directory + 14);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (std::size_t i = named; i < named + numbered; ++i) {
            const std::size_t entry = directory + 16 + 8 * i;
            out.emplace_back(file.u32(entry), file.u32(entry + 4));
        }
        return out;
    }
};

}  // namespace

std::optional<Image> read_image(const Bytes& bytes, std::string& failure) {
    const Reader file(bytes);
    try {
        if (file.u16(0) != 0x5A4D) {
            failure = "no MZ header";
            return std::nullopt;
        }
        const std::size_t pe = file.u32(0x3C);
        if (file.u32(pe) != 0x00004550) {
            failure = "no PE signature";
            return std::nullopt;
        }
        const std::size_t coff = pe + 4;
        const std::size_t section_count = file.u16(coff + 2);
        const std::size_t optional_size = file.u16(coff + 16);
        const std::size_t optional = coff + 20;
        if (file.u16(optional) != kPe32Plus) {
            failure = "not a 64-bit image";
            return std::nullopt;
        }
        Image image;
        // PE32+ optional header offsets: subsystem at 68, the 8-byte stack reserve at 72, the data
        // directory count at 108, and 8-byte data directories from 112.
        image.subsystem = file.u16(optional + 68);
        image.stackReserve = file.number(optional + 72, 8);
        const std::size_t directories = file.u32(optional + 108);
        if (directories <= kResourceDirectory) {
            failure = "no resource directory";
            return std::nullopt;
        }
        const std::uint32_t resource_address = file.u32(optional + 112 + 8 * kResourceDirectory);

        Resources resources{file, {}, 0};
        const std::size_t table = optional + optional_size;
        for (std::size_t i = 0; i < section_count; ++i) {
            const std::size_t s = table + 40 * i;
            const std::uint32_t virtual_size = file.u32(s + 8);
            const std::uint32_t raw_size = file.u32(s + 16);
            resources.sections.push_back(
                {file.u32(s + 12), std::max(virtual_size, raw_size), file.u32(s + 20)});
        }
        resources.root = resources.offset_of(resource_address);
        for (auto [type, type_entry] : resources.entries(resources.root)) {
            if ((type_entry & kSubdirectory) == 0)
                continue;
            const std::size_t ids = resources.root + (type_entry & ~kSubdirectory);
            for (auto [id, id_entry] : resources.entries(ids)) {
                if ((id_entry & kSubdirectory) == 0)
                    continue;
                const std::size_t languages = resources.root + (id_entry & ~kSubdirectory);
                const auto first = resources.entries(languages);
                // Only the first language's entry is taken, and only if it is a data entry; that
                // entry's first field is an address, hence offset_of below.
                if (first.empty() || (first.front().second & kSubdirectory) != 0)
                    continue;
                const std::size_t data = resources.root + first.front().second;
                image.resources[{type, id}] =
                    file.slice(resources.offset_of(file.u32(data)), file.u32(data + 4));
            }
        }
        return image;
    } catch (std::size_t at) {
        failure = "the file ends or refers outside itself at " + std::to_string(at);
        return std::nullopt;
    }
}

}  // namespace pe
