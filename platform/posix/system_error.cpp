#include "common/system_error.hpp"

#include <cerrno>
#include <cstring>

namespace platform {

std::string system_error_text(int code) {
    char buffer[256];
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* message = strerror_r(code, buffer, sizeof buffer);
    std::string text(message);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r')) {
        text.pop_back();
    }
    return text + " (os error " + std::to_string(code) + ")";
}

std::string last_system_error_text() {
    return system_error_text(errno);
}

}  // namespace platform
