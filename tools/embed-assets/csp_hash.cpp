/*
 * Builds a policy hash source for a script by taking GLib's SHA-256 over the raw bytes, encoding
 * the 32-byte digest in Base64 and wrapping it in quotes.
 */
#include "csp_hash.hpp"

#include "glib_handles.hpp"

namespace embed {

std::string csp_sha256_source(std::span<const std::uint8_t> bytes) {
    ChecksumPtr checksum(g_checksum_new(G_CHECKSUM_SHA256));
    g_checksum_update(checksum.get(), bytes.data(), static_cast<gssize>(bytes.size()));
    guint8 digest[32];
    gsize digest_length = sizeof digest;
    g_checksum_get_digest(checksum.get(), digest, &digest_length);

    GTextPtr base64(g_base64_encode(digest, digest_length));
    return std::string("'sha256-") + base64.get() + "'";
}

}  // namespace embed
