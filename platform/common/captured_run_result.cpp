/*
 * Bounds each captured stream and merges the outcomes of reading and of waiting into one run
 * result, in a fixed order of precedence.
 */
#include "common/captured_run_result.hpp"

#include <algorithm>

namespace platform {

void keep_bounded(std::string& text, const char* bytes, std::size_t count) {
    // The min keeps room at zero, not wrapped round, once text holds the bound: with 65530 bytes
    // kept of 65536, a 10-byte read appends 6.
    const std::size_t room = kCapturedBytesKept - std::min(text.size(), kCapturedBytesKept);
    text.append(bytes, std::min(count, room));
}

RunResult<CapturedRun> captured_run_result(CapturedRun run,
                                           const std::optional<std::string>& read_failure,
                                           const RunResult<ExitStatus>& status) {
    if (!status && status.failure().kind == RunFailure::TimedOut)
        return status.failure();
    if (read_failure)
        return RunError{RunFailure::ResultUnknown, *read_failure};
    if (!status)
        return status.failure();
    run.status = status.value();
    return run;
}

}  // namespace platform
