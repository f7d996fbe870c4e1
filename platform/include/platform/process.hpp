#pragma once
// Starting outside programs by name and waiting for their end.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

struct ExitStatus {
    enum class Kind { Exited, KilledBySignal };
    Kind kind = Kind::Exited;
    // The exit code as the system reports it (32 bits on Windows), or the signal's number.
    std::uint32_t code = 0;

    bool success() const { return kind == Kind::Exited && code == 0; }
};

// "exit code: N"; a code that is negative as a signed 32-bit number is written as "0x" and
// lower-case hex digits. A POSIX child ended by a signal reads "killed by signal N".
std::string exit_status_text(const ExitStatus& status);

struct CapturedRun {
    ExitStatus status;
    // At most kCapturedBytesKept bytes of each; the rest is read and dropped.
    std::string standardOutput;
    std::string standardError;
};

// What is kept of each captured stream: a tool that floods its output cannot fill our memory.
inline constexpr std::size_t kCapturedBytesKept = 64 * 1024;

// Why a run gave no exit status.
enum class RunFailure {
    NotFound,       // no program of that name, or the system found no file to start
    NotStarted,     // the system refused to start it
    TimedOut,       // it was still running at its deadline, and it was killed
    ResultUnknown,  // it ran, but its end was taken by someone else (a reaped child)
};

struct RunError {
    RunFailure kind;
    std::string text;
};

template <class T>
using RunResult = Result<T, RunError>;

// Looks the program up (see program_lookup.hpp), runs it with the arguments and this process's
// own standard streams, and waits for its end until the deadline. The program sees `name` as
// its own name. A started program inherits its three standard streams and no other file or
// handle of this process, whatever libraries have left open.
// The program runs in a group of its own (POSIX: a process group; Windows: a job object), and
// its run ends with that whole group: at the deadline the group is killed and the run fails
// with "NAME did not finish within N seconds"; once the program itself has ended, whatever it
// left running in its group is killed too.
RunResult<ExitStatus> run_program(std::string_view name, const std::vector<std::string>& arguments,
                                  std::chrono::seconds deadline);

// As run_program, with input from the null device and both outputs captured. Reading ends when
// the program has ended, even while something else still holds the pipes, and at the deadline.
RunResult<CapturedRun> run_program_captured(std::string_view name,
                                            const std::vector<std::string>& arguments,
                                            std::chrono::seconds deadline);

// Called once at start, before any thread: the child-ended signal back at its default, whatever
// the starting process left (ignored, it would make the system reap our tools before we can
// learn their end). Does nothing on systems without that signal.
void reset_child_signal();

}  // namespace platform
