/*
 * Fills the buffer from the system-preferred generator in chunks of at most 2^30 bytes, so each
 * length fits the ULONG the call takes.
 */
#include "platform/random.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>
#include <winternl.h>

#include <algorithm>

#include "common/system_error.hpp"

namespace platform {

Result<void> fill_random(std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ULONG chunk =
            static_cast<ULONG>(std::min<std::size_t>(buffer.size() - filled, 1u << 30));
        const NTSTATUS status = BCryptGenRandom(nullptr, buffer.data() + filled, chunk,
                                                BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status))
            return fail(system_error_text(static_cast<int>(RtlNtStatusToDosError(status))));
        filled += chunk;
    }
    return {};
}

}  // namespace platform
