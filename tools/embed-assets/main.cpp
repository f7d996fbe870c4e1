// embed-assets --output FILE (--asset PATH FILE)... [--script PATH]... [--page PATH]...
// Stores each decoded page file as one Brotli stream with its content type, in the order given,
// with the policy hashes of the scripts (in the order given) and the per-page table of the HTML
// pages.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <glib.h>

#include "brotli_encode.hpp"
#include "content_type.hpp"
#include "csp_hash.hpp"
#include "embedded_source.hpp"

namespace {

// One --asset pair: the path the asset is served under, then the file on disk it is read from.
struct FileArgument {
    std::string path;
    std::string file;
};

struct Arguments {
    std::string output;
    std::vector<FileArgument> assets;
    std::vector<std::string> scripts;
    std::vector<std::string> pages;
};

// Each option's value count is settled before its name is checked, so a trailing unknown option
// reports a missing value. A repeated --output keeps the last one.
platform::Result<Arguments> parse_arguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const int values = option == "--asset" ? 2 : 1;
        // For example, argc 4 with --asset at index 2 fails, since 2 + 2 reaches argc with only
        // one value after it.
        if (i + values >= argc) {
            return platform::fail("missing value after " + std::string(option));
        }
        if (option == "--output") {
            arguments.output = argv[i + 1];
        } else if (option == "--asset") {
            arguments.assets.push_back({argv[i + 1], argv[i + 2]});
        } else if (option == "--script") {
            arguments.scripts.emplace_back(argv[i + 1]);
        } else if (option == "--page") {
            arguments.pages.emplace_back(argv[i + 1]);
        } else {
            return platform::fail("unknown option " + std::string(option));
        }
        // Skips the consumed values; the loop's own increment then lands on the next option.
        i += values;
    }
    // Scripts and pages are optional; an output file and at least one asset are not.
    if (arguments.output.empty() || arguments.assets.empty()) {
        return platform::fail("an --output and at least one --asset are needed");
    }
    return arguments;
}

// Reads the whole file as bytes, opened in binary so nothing is translated, and accepts it only
// when it is valid UTF-8.
platform::Result<std::vector<std::uint8_t>> read_text_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return platform::fail("cannot read " + file);
    }
    // The extra parentheses keep this a variable definition rather than a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        return platform::fail("cannot read " + file);
    }
    // The page files are served as UTF-8 text.
    if (!g_utf8_validate_len(reinterpret_cast<const char*>(bytes.data()), bytes.size(), nullptr)) {
        return platform::fail(file + " is not UTF-8 text");
    }
    return bytes;
}

// Each asset is read, compressed and typed in argument order, and its decoded bytes are kept so
// that script hashes cover the uncompressed text. The file table is then built over the asset
// paths, and scripts and pages must name assets already listed.
platform::Result<embed::EmbeddedAssets> embed_files(const Arguments& arguments) {
    embed::EmbeddedAssets assets;
    std::vector<std::string> asset_paths;
    std::vector<std::vector<std::uint8_t>> decoded;
    for (const FileArgument& asset : arguments.assets) {
        // Served paths must be absolute, so an empty path is rejected too.
        if (asset.path.empty() || asset.path.front() != '/') {
            return platform::fail("asset path " + asset.path + " does not begin with /");
        }
        auto bytes = read_text_file(asset.file);
        if (!bytes) {
            return platform::fail(bytes.error_text());
        }
        auto stream = embed::brotli_encode(bytes.value());
        if (!stream) {
            return platform::fail(asset.path + ": " + stream.error_text());
        }
        assets.files.push_back({asset.path, std::move(stream).value(),
                                embed::content_type_of(asset.path, bytes.value())});
        asset_paths.push_back(asset.path);
        // decoded stays index-aligned with asset_paths, which the script lookup below relies on.
        decoded.push_back(std::move(bytes).value());
    }

    // Duplicate asset paths are caught here, after every file has already been compressed.
    auto file_table = embed::choose_table(asset_paths);
    if (!file_table) {
        return platform::fail("asset table: " + file_table.error_text());
    }
    assets.fileTable = std::move(file_table).value();

    for (const std::string& script : arguments.scripts) {
        const auto found = std::find(asset_paths.begin(), asset_paths.end(), script);
        if (found == asset_paths.end()) {
            return platform::fail("script " + script + " is not among the assets");
        }
        // The iterator's distance into asset_paths is the same index into decoded.
        assets.scriptHashSources.push_back(
            embed::csp_sha256_source(decoded[found - asset_paths.begin()]));
    }

    for (const std::string& page : arguments.pages) {
        if (std::find(asset_paths.begin(), asset_paths.end(), page) == asset_paths.end()) {
            return platform::fail("page " + page + " is not among the assets");
        }
    }
    assets.pages = arguments.pages;
    // With no pages, the page table keeps its defaults: key 0 and no displacements.
    if (!assets.pages.empty()) {
        auto page_table = embed::choose_table(assets.pages);
        if (!page_table) {
            return platform::fail("page table: " + page_table.error_text());
        }
        assets.pageTable = std::move(page_table).value();
    }
    return assets;
}

// Closing flushes first, so a failed final write shows in the stream state checked next.
bool write_file(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

// Exit status 2 means bad arguments; 1 means a failure reading, embedding or writing.
int main(int argc, char** argv) {
    auto arguments = parse_arguments(argc, argv);
    if (!arguments) {
        std::fprintf(stderr, "embed-assets: %s\n", arguments.error_text().c_str());
        return 2;
    }
    auto assets = embed_files(arguments.value());
    if (!assets) {
        std::fprintf(stderr, "embed-assets: %s\n", assets.error_text().c_str());
        return 1;
    }
    if (!write_file(arguments.value().output, embed::embedded_source(assets.value()))) {
        std::fprintf(stderr, "embed-assets: cannot write %s\n", arguments.value().output.c_str());
        return 1;
    }
    return 0;
}
