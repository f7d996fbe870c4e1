#include "assets/brotli_decode.hpp"

#include <memory>

#include <brotli/decode.h>

namespace veltaro {
namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }
    // The buffer starts at the stored length and doubles whenever the decoder fills it.
    std::vector<std::uint8_t> decoded(stream.size());
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    std::size_t produced = 0;
    for (;;) {
        std::size_t available_out = decoded.size() - produced;
        std::uint8_t* next_out = decoded.data() + produced;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        produced = decoded.size() - available_out;
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // Bytes after the end of the stream mean the stored data is not what was embedded.
                if (available_in != 0) {
                    return std::nullopt;
                }
                decoded.resize(produced);
                return decoded;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                decoded.resize(decoded.size() < 64 ? 64 : decoded.size() * 2);
                continue;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream was cut short
            case BROTLI_DECODER_RESULT_ERROR:
                return std::nullopt;
        }
    }
}

}  // namespace veltaro
