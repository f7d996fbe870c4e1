#pragma once
// The shell's start-up record and its build-and-run operation.
#include <string>

#include "shell/app_context.hpp"
#include "shell/invoke.hpp"

namespace shell {

class Builder {
  public:
    // The defaults: a fresh invoke key and the declining invoke handler. The host fills the
    // initialisation script with the key and its page's channel.
    static Builder with_defaults();

    void set_invoke_handler(InvokeHandler handler);
    // The environment variable with which a user forces the webviews' hardware acceleration
    // ("never" or "default") where the host chooses it; without one, the host alone decides.
    void set_hardware_acceleration_variable(std::string name);

    const std::string& invoke_key() const { return invokeKey_; }

    // Builds the shell and runs its event loop. Once the loop runs it never returns: the
    // process ends with 0 when the last window closes. Returns only the error of a failed build.
    // The host that the shell is built with defines it.
    [[nodiscard]] std::string build_and_run(AppContext context) &&;

  private:
    Builder() = default;

    std::string invokeKey_;
    InvokeHandler invokeHandler_;
    std::string hardwareAccelerationVariable_;
};

// 16 bytes from the system's random generator, in Z85.
std::string draw_invoke_key();

}  // namespace shell
