#pragma once
// Builds the application context on a thread of its own with a large stack.
#include <cstddef>
#include <functional>
#include <string_view>

#include "assets/asset_store.hpp"
#include "shell/app_context.hpp"

namespace veltaro {

// Says what the thread does; Linux, which keeps 15 bytes of a name, keeps the short form.
inline constexpr std::string_view kContextThreadName = "generated-context-creator-thread";
inline constexpr std::string_view kContextThreadShortName = "context-create";
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;

inline constexpr std::string_view kContextFailedLine =
    "the generated context failed while it was being created\n";

// The report's message when the builder throws something that is no standard exception.
inline constexpr std::string_view kUnknownFailure =
    "the context builder failed with an exception of an unknown type";

using ContextBuilder = std::function<shell::AppContext(AssetStore)>;

// Runs `build` with the store on the context-creation thread and waits for it.
// A thread that cannot be created is fatal ("unable to create thread with 8MiB stack: …").
// A build that fails has the thread report it; then this writes its one line and ends the
// process at once with exit code 101.
shell::AppContext create_app_context(const ContextBuilder& build, AssetStore store);

}  // namespace veltaro
