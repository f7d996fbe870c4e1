#pragma once
// How every system's captured run ends, once both outputs are read and the program is waited for.
#include <optional>
#include <string>

#include "platform/process.hpp"
#include "platform/result.hpp"

namespace platform {

// A failed read counts first, since the texts are then not whole; then a failed wait; else the
// run, with the status it ended with.
Result<CapturedRun> captured_run_result(CapturedRun run,
                                        const std::optional<std::string>& read_failure,
                                        const Result<ExitStatus>& status);

}  // namespace platform
