/*
 * Runs the caller's context builder on a thread of its own, with an 8 MiB stack, and waits for it,
 * so the caller gets a context or the process ends. The job catches every exception, has the
 * thread write the fatal report, and leaves the slot empty. After the join, an empty slot is the
 * only sign that the build failed.
 */
#include "startup/context_thread.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <source_location>
#include <string>

#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace veltaro {

shell::AppContext create_app_context(const ContextBuilder& build, AssetStore store) {
    // Filled once by the job when it ends; read once after the join.
    std::optional<shell::AppContext> result_slot;

    // The store is copied into the job, while build and the slot are captured by reference. That
    // holds only because the job has ended before this function reads the slot or returns.
    auto job = [&build, &result_slot, store] {
        try {
            result_slot = build(store);
        } catch (const platform::FatalError& error) {
            // A FatalError carries the position where the builder stopped, so the report keeps
            // that position rather than this line.
            platform::write_fatal_report(kContextThreadName, error.what(), error.where());
        } catch (const std::exception& error) {
            platform::write_fatal_report(kContextThreadName, error.what(),
                                         std::source_location::current());
        } catch (...) {
            // Anything else would end the process by std::terminate, without the report.
            platform::write_fatal_report(kContextThreadName, kUnknownFailure,
                                         std::source_location::current());
        }
    };
    // The full name is the one the report uses; the short form fits Linux's 15-byte limit.
    auto started =
        platform::run_on_thread_and_join({std::string(kContextThreadName), kContextThreadStackSize,
                                          std::string(kContextThreadShortName)},
                                         job);
    if (!started)
        platform::fatal("unable to create thread with 8MiB stack: " + started.error_text());

    // A failed build has already been reported on its thread, so only the one summary line is
    // added here.
    if (!result_slot) {
        std::fwrite(kContextFailedLine.data(), 1, kContextFailedLine.size(), stderr);
        std::fflush(stderr);
        std::_Exit(platform::kFatalExitCode);  // at once: nothing is released
    }
    return std::move(*result_slot);
}

}  // namespace veltaro
