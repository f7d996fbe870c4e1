#pragma once
// What the shell needs of the program's embedded page files.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

enum class CspHashKind : std::uint8_t { Script = 0, Style = 1 };

// One source expression of the content security policy, such as "'sha256-…'".
struct CspHash {
    CspHashKind kind = CspHashKind::Script;
    std::string_view source;

    bool operator==(const CspHash&) const = default;
};

using AssetBytes = std::vector<std::uint8_t>;
using StoredAsset = std::pair<std::string_view, std::span<const std::uint8_t>>;

// The page files as the shell reads them: prepared once, then looked up (with the content type
// stored with each file), listed and asked for the policy hashes of a page.
class AssetProvider {
  public:
    virtual ~AssetProvider() = default;

    // Called once when the event loop is ready, after the windows exist.
    virtual void prepare_assets() = 0;
    // The decoded file at the path ("/index.html"), freshly decoded on every call.
    virtual std::optional<AssetBytes> get_asset(std::string_view path) const = 0;
    // Every stored file, as stored.
    virtual std::vector<StoredAsset> list_assets() const = 0;
    // The policy hash records that an HTML page at the path may use.
    virtual std::vector<CspHash> script_hashes(std::string_view page_path) const = 0;
    // The content type decided for the file at the path when it was stored, or none.
    virtual std::optional<std::string_view> content_type(std::string_view path) const = 0;
};

}  // namespace shell
