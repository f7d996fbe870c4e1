/*
 * Makes a Builder that starts with a freshly drawn invoke key and a handler that declines every
 * call. Its setters then replace the handler or record the name of the hardware-acceleration
 * variable.
 */
#include "shell/builder.hpp"

#include <array>
#include <cstdint>

#include "encoding/z85.hpp"
#include "platform/fatal.hpp"
#include "platform/random.hpp"

namespace shell {

std::string draw_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    // If the platform's random source fails, the program stops rather than go on without a key.
    auto drawn = platform::fill_random(bytes);
    if (!drawn)
        platform::fatal("cannot draw the invoke key: " + drawn.error_text());
    // Sixteen bytes encode to twenty Z85 characters, five for each four bytes.
    return z85_encode(bytes);
}

Builder Builder::with_defaults() {
    Builder builder;
    builder.invokeKey_ = draw_invoke_key();
    builder.invokeHandler_ = decline_every_call;
    return builder;
}

void Builder::set_invoke_handler(InvokeHandler handler) {
    invokeHandler_ = nullptr;  // the builder holds exactly one handler
    invokeHandler_ = std::move(handler);
}

void Builder::set_hardware_acceleration_variable(std::string name) {
    hardwareAccelerationVariable_ = std::move(name);
}

}  // namespace shell
