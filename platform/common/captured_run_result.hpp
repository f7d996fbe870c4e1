#pragma once
// What every system's captured run shares: the bound on what is kept of each stream, and how
// the run ends once reading has stopped and the program is waited for.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/process.hpp"

namespace platform {

// Appends what fits under kCapturedBytesKept; the rest is dropped.
void keep_bounded(std::string& text, const char* bytes, std::size_t count);

// A deadline counts first, since the run was cut short; then a failed read, since the texts
// are then not whole; then any other failed wait; else the run, with the status it ended with.
RunResult<CapturedRun> captured_run_result(CapturedRun run,
                                           const std::optional<std::string>& read_failure,
                                           const RunResult<ExitStatus>& status);

}  // namespace platform
