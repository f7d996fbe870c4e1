/*
 * Sets up the builder's defaults and hands its state to the host. with_defaults draws a random
 * invoke key and makes the page's init script from it. It also installs a handler that declines
 * every call and a setup hook that succeeds. build_and_run moves all four into a HostStart for
 * run_host.
 */
#include "shell/builder.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/fatal.hpp"
#include "platform/random.hpp"
#include "shell/page_scripts.hpp"
#include "shell/z85.hpp"
#include "shell_host.hpp"

namespace shell {

std::string draw_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    auto drawn = platform::fill_random(bytes);
    if (!drawn)
        platform::fatal("cannot draw the invoke key: " + drawn.error());
    // Z85 turns the 16 random bytes into 20 printable characters.
    return z85_encode(bytes);
}

Builder Builder::with_defaults() {
    Builder builder;
    builder.invoke_key_ = draw_invoke_key();
    builder.init_script_ = invoke_init_script(builder.invoke_key_);
    builder.invoke_handler_ = decline_every_call;
    builder.setup_hook_ = [] { return platform::Result<void>(); };
    return builder;
}

void Builder::set_invoke_handler(InvokeHandler handler) {
    invoke_handler_ = nullptr;  // the builder holds exactly one handler
    invoke_handler_ = std::move(handler);
}

// Rvalue-qualified: the builder's members are moved out, so a builder is run once.
std::string Builder::build_and_run(AppContext context) && {
    HostStart start{std::move(invoke_key_), std::move(init_script_), std::move(invoke_handler_),
                    std::move(setup_hook_)};
    return run_host(std::move(context), std::move(start));
}

}  // namespace shell
