#include "platform/captured_run_result.hpp"

namespace platform {

Result<CapturedRun> captured_run_result(CapturedRun run,
                                        const std::optional<std::string>& read_failure,
                                        const Result<ExitStatus>& status) {
    if (read_failure)
        return fail(*read_failure);
    if (!status)
        return fail(status.error());
    run.status = status.value();
    return run;
}

}  // namespace platform
