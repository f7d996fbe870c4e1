#pragma once
// Between the builder and the GTK host, which lives in its own library.
#include <string>

#include "shell/app_context.hpp"
#include "shell/builder.hpp"
#include "shell/invoke.hpp"

namespace shell {

struct HostStart {
    std::string invokeKey;
    std::string initScript;
    InvokeHandler invokeHandler;
    SetupHook setupHook;
};

// Builds the host and runs its event loop; returns only the error of a failed build.
std::string run_host(AppContext context, HostStart start);

}  // namespace shell
