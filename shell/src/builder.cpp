/*
 * Sets a builder's defaults: a freshly drawn invoke key, the initialisation script that carries
 * it, and a handler that declines every call. The key is 16 random bytes in Z85, which gives 20
 * characters. Failing to draw the bytes is fatal.
 */
#include "shell/builder.hpp"

#include <array>
#include <cstdint>

#include "platform/fatal.hpp"
#include "platform/random.hpp"
#include "shell/page_scripts.hpp"
#include "shell/z85.hpp"

namespace shell {

std::string draw_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    auto drawn = platform::fill_random(bytes);
    if (!drawn)
        platform::fatal("cannot draw the invoke key: " + drawn.error());
    return z85_encode(bytes);
}

Builder Builder::with_defaults() {
    Builder builder;
    builder.invoke_key_ = draw_invoke_key();
    builder.init_script_ = invoke_init_script(builder.invoke_key_);
    builder.invoke_handler_ = decline_every_call;
    return builder;
}

void Builder::set_invoke_handler(InvokeHandler handler) {
    invoke_handler_ = nullptr;  // the builder holds exactly one handler
    invoke_handler_ = std::move(handler);
}

}  // namespace shell
