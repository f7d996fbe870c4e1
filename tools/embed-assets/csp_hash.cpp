#include "csp_hash.hpp"

#include <glib.h>

namespace embed {

std::string csp_sha256_source(std::span<const std::uint8_t> bytes) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, bytes.data(), static_cast<gssize>(bytes.size()));
    guint8 digest[32];
    gsize digest_length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &digest_length);
    g_checksum_free(checksum);

    gchar* base64 = g_base64_encode(digest, digest_length);
    std::string source = "'sha256-";
    source += base64;
    source += "'";
    g_free(base64);
    return source;
}

}  // namespace embed
