// Veltaro's entry: configure the shell, build the context on its own thread, run the shell.
#include "assets/asset_store.hpp"
#include "context/build_app_context.hpp"
#include "platform/fatal.hpp"
#include "platform/process.hpp"
#include "platform/thread.hpp"
#include "shell/builder.hpp"
#include "startup/context_thread.hpp"
#include "tunnel/handle_invoke.hpp"

namespace {

// Named in the README: forces the webviews' hardware acceleration for measuring.
constexpr const char* kHardwareAccelerationVariable = "VELTARO_HARDWARE_ACCELERATION";

[[noreturn]] void run() {
    shell::Builder builder = shell::Builder::with_defaults();
    builder.set_invoke_handler(veltaro::handle_invoke);
    builder.set_hardware_acceleration_variable(kHardwareAccelerationVariable);
    shell::AppContext context =
        veltaro::create_app_context(veltaro::build_app_context, veltaro::embedded_asset_store());
    std::string error = std::move(builder).build_and_run(std::move(context));
    platform::fatal("error while running Veltaro: " + error);
}

}  // namespace

// Command-line arguments are not read.
int main() {
    platform::name_main_thread();
    // Before any thread: an ignored SIGCHLD handed down by whoever started us would let the
    // system reap the tools before their end can be learnt.
    platform::reset_child_signal();
    try {
        run();
    } catch (const platform::FatalError& error) {
        platform::write_fatal_report(platform::current_thread_name(), error.what(), error.where());
        return platform::kFatalExitCode;
    }
}
