#include <cstdint>
#include <string>

#include "platform/process.hpp"

namespace platform {
namespace {

std::string lower_hex(std::uint32_t value) {
    const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

}  // namespace

std::string exit_status_text(const ExitStatus& status) {
    if (status.kind == ExitStatus::Kind::KilledBySignal) {
        return "killed by signal " + std::to_string(status.code);
    }
    // Windows' failure codes (NTSTATUS) are negative as signed numbers and read best in hex.
    if (static_cast<std::int32_t>(status.code) < 0)
        return "exit code: 0x" + lower_hex(status.code);
    return "exit code: " + std::to_string(status.code);
}

}  // namespace platform
