#pragma once
// Starting outside programs by name and waiting for their end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

struct ExitStatus {
    enum class Kind { exited, killed_by_signal };
    Kind kind = Kind::exited;
    // The exit code as the system reports it (32 bits on Windows), or the signal's number.
    std::uint32_t code = 0;

    bool success() const { return kind == Kind::exited && code == 0; }
};

// "exit code: N"; a code that is negative as a signed 32-bit number is written as "0x" and
// lower-case hex digits. A POSIX child ended by a signal reads "killed by signal N".
std::string exit_status_text(const ExitStatus& status);

struct CapturedRun {
    ExitStatus status;
    std::string standardOutput;
    std::string standardError;
};

// Looks the program up (see program_lookup.hpp), runs it with the arguments and this process's
// own standard streams, and waits without a time-out. The program sees `name` as its own name.
// A started program inherits its three standard streams and no other file or handle of this
// process, whatever libraries have left open.
Result<ExitStatus> run_program(std::string_view name, const std::vector<std::string>& arguments);

// As run_program, with input from the null device and both outputs captured; both are read
// until the program closes them, then the program is waited for.
Result<CapturedRun> run_program_captured(std::string_view name,
                                         const std::vector<std::string>& arguments);

}  // namespace platform
