/*
 * Fills a buffer with bytes from the system's random source, retrying until every byte is filled.
 */
#include "platform/random.hpp"

#include <sys/random.h>

#include <cerrno>

#include "common/system_error.hpp"

namespace platform {

Result<void> fill_random(std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // getrandom may return fewer bytes than asked, so each call asks only for the rest.
        ssize_t got = getrandom(buffer.data() + filled, buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(last_system_error_text());
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace platform
