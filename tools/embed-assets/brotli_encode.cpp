/*
 * Compresses bytes into one Brotli stream in a single call, with an output buffer sized by the
 * library's worst-case bound and then trimmed to the length written.
 */
#include "brotli_encode.hpp"

#include <brotli/encode.h>

namespace embed {

platform::Result<std::vector<std::uint8_t>> brotli_encode(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()));
    std::size_t length = stream.size();
    if (stream.empty() ||
        !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                               bytes.size(), bytes.data(), &length, stream.data())) {
        return platform::fail("Brotli compression failed");
    }
    stream.resize(length);
    return stream;
}

}  // namespace embed
