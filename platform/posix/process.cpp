#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "common/captured_run_result.hpp"
#include "common/error_texts.hpp"
#include "common/program_lookup.hpp"
#include "common/system_error.hpp"
#include "posix/unique_fd.hpp"

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using posix::UniqueFd;

// How long reading goes on once the tool has ended and its group is gone: only something that
// left the group can still hold the pipes, and its output is not the tool's.
constexpr std::chrono::milliseconds kReadAfterEnd{500};

// The argument vector for exec, which ends each text at its first NUL: refuse those instead.
Result<std::vector<std::string>> argument_vector(std::string_view name,
                                                 const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{std::string(name)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    for (const auto& text : argv) {
        if (text.find('\0') != std::string::npos) {
            return fail(std::string(error_texts::kNulInArgument));
        }
    }
    return argv;
}

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
  public:
    // The tool starts as from a shell: no blocked signals, SIGPIPE and SIGCHLD at their
    // defaults even when this process ignores them; and in a process group of its own, so that
    // its run can end with everything it started.
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(
            &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// A started tool gets its three standard streams and nothing else: every other descriptor of
// this process, close-on-exec or not (libraries open some without), is closed in the child.
// Added after the actions that set up the streams, which may read descriptors above them.
Result<void> close_the_rest(SpawnActions& actions) {
    if (int code = posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
        code != 0) {
        return fail(system_error_text(code));
    }
    return {};
}

// Through the system calls themselves: this C library's header declares them without C linkage.
int open_pidfd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

void kill_by_pidfd(int pidfd) {
    syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

RunError not_started(std::string text) {
    return RunError{RunFailure::NotStarted, std::move(text)};
}

// A tool started with its own process group, whose leader it is. Its run ends with the whole
// group, and with the tool reaped, however the run ends.
class Tool {
  public:
    Tool(std::string_view name, pid_t pid) : name_(name), pid_(pid) {
        // Watches the tool's end. Fails only when the tool is already gone, reaped by someone
        // else (SIGCHLD ignored, say): its end cannot be learnt then.
        watch_ = UniqueFd(open_pidfd(pid_));
    }
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;
    ~Tool() {
        if (!reaped_) {
            kill_group();
            (void)reap();
        }
    }

    // -1 when the tool's end cannot be watched.
    int watch() const { return watch_.get(); }
    bool watchable() const { return static_cast<bool>(watch_); }

    // Kills what is left of its group once the tool has ended. Only while the tool is a zombie
    // of ours does the group's number surely still name its group.
    void end_group() {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            kill(-pid_, SIGKILL);
    }

    // At the deadline: the group, and the tool itself in case it left the group.
    RunError kill_for_deadline(std::chrono::seconds deadline) {
        kill_group();
        (void)reap();
        return RunError{RunFailure::TimedOut, error_texts::did_not_finish(name_, deadline.count())};
    }

    RunResult<ExitStatus> reap() {
        reaped_ = true;
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0) {
            if (errno != EINTR) {
                return RunError{RunFailure::ResultUnknown, last_system_error_text()};
            }
        }
        if (WIFSIGNALED(status)) {
            return ExitStatus{ExitStatus::Kind::KilledBySignal,
                              static_cast<std::uint32_t>(WTERMSIG(status))};
        }
        return ExitStatus{ExitStatus::Kind::Exited,
                          static_cast<std::uint32_t>(WEXITSTATUS(status))};
    }

  private:
    void kill_group() {
        kill(-pid_, SIGKILL);
        if (watch_)
            kill_by_pidfd(watch_.get());
    }

    std::string name_;
    pid_t pid_;
    UniqueFd watch_;
    bool reaped_ = false;
};

// A tool started with a name that exec could not run counts as not found only when the file
// itself is missing (it may have gone since the lookup).
RunFailure start_failure_kind(int code) {
    return code == ENOENT ? RunFailure::NotFound : RunFailure::NotStarted;
}

RunResult<pid_t> spawn(std::string_view name, const std::vector<std::string>& arguments,
                       SpawnActions& actions) {
    auto argv = argument_vector(name, arguments);
    if (!argv)
        return not_started(argv.error_text());
    auto path = find_program(name);
    if (!path)
        return RunError{RunFailure::NotFound, path.error_text()};
    std::vector<char*> pointers;
    for (auto& text : argv.value()) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    if (auto closing = close_the_rest(actions); !closing)
        return not_started(closing.error_text());
    SpawnAttributes attributes;
    pid_t pid = 0;
    int code = posix_spawn(&pid, path.value().c_str(), actions.get(), attributes.get(),
                           pointers.data(), environ);
    if (code != 0)
        return RunError{start_failure_kind(code), system_error_text(code)};
    return pid;
}

int milliseconds_until(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 60 * 60 * 1000));
}

// Waits for the tool's end until the deadline; false at the deadline.
bool wait_for_end(const Tool& tool, Clock::time_point deadline) {
    if (!tool.watchable())
        return true;  // already gone
    pollfd watched{tool.watch(), POLLIN, 0};
    while (true) {
        const int timeout = milliseconds_until(deadline);
        const int ready = poll(&watched, 1, timeout);
        if (ready > 0)
            return true;
        if (ready == 0 && timeout == 0)
            return false;
        if (ready < 0 && errno != EINTR)
            return true;  // cannot watch: reaping tells
    }
}

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

Result<Pipe> make_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return fail(last_system_error_text());
    return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// One captured stream, read as it fills.
struct Stream {
    UniqueFd& fd;
    std::string& text;
};

// Reads both streams as they fill, so that neither can block the tool, until the tool has
// ended (then on for a short while, for what it left in the pipes) or the deadline has passed.
// False at the deadline. A read failure ends that stream early; the first one is reported.
bool read_both(Tool& tool, Stream out, Stream err, Clock::time_point deadline,
               std::optional<std::string>& failure) {
    Stream* streams[2] = {&out, &err};
    bool ended = !tool.watchable();
    Clock::time_point stop = deadline;
    if (ended) {
        tool.end_group();
        stop = std::min(deadline, Clock::now() + kReadAfterEnd);
    }
    while (out.fd || err.fd) {
        pollfd watched[3] = {{out.fd ? out.fd.get() : -1, POLLIN, 0},
                             {err.fd ? err.fd.get() : -1, POLLIN, 0},
                             {ended ? -1 : tool.watch(), POLLIN, 0}};
        const int timeout = milliseconds_until(stop);
        const int ready = poll(watched, 3, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            if (!failure)
                failure = last_system_error_text();
            break;
        }
        if (ready == 0 && timeout == 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0)
                continue;
            char buffer[16384];
            ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                keep_bounded(streams[i]->text, buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got < 0 && !failure)
                failure = last_system_error_text();
            streams[i]->fd.reset();
        }
        if (!ended && watched[2].revents != 0) {
            // The tool has ended: what it left running goes, and with it the pipes' last
            // writers, so the reads end at once.
            ended = true;
            tool.end_group();
            stop = std::min(deadline, Clock::now() + kReadAfterEnd);
        }
    }
    if (ended)
        return true;
    // Both pipes closed while the tool runs on: its end, or the deadline, is still to come.
    if (!wait_for_end(tool, deadline))
        return false;
    tool.end_group();
    return true;
}

}  // namespace

RunResult<ExitStatus> run_program(std::string_view name, const std::vector<std::string>& arguments,
                                  std::chrono::seconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    SpawnActions actions;
    auto pid = spawn(name, arguments, actions);
    if (!pid)
        return pid.failure();
    Tool tool(name, pid.value());
    if (!wait_for_end(tool, end))
        return tool.kill_for_deadline(deadline);
    tool.end_group();
    return tool.reap();
}

RunResult<CapturedRun> run_program_captured(std::string_view name,
                                            const std::vector<std::string>& arguments,
                                            std::chrono::seconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    auto out = make_pipe();
    if (!out)
        return not_started(out.error_text());
    auto err = make_pipe();
    if (!err)
        return not_started(err.error_text());

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), out.value().write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), err.value().write.get(), STDERR_FILENO);
    auto pid = spawn(name, arguments, actions);
    // The tool holds its own copies of the write ends; ours must go for the reads to end.
    out.value().write.reset();
    err.value().write.reset();
    if (!pid)
        return pid.failure();

    Tool tool(name, pid.value());
    CapturedRun run;
    std::optional<std::string> read_failure;
    const bool in_time = read_both(tool, {out.value().read, run.standardOutput},
                                   {err.value().read, run.standardError}, end, read_failure);
    // Nobody drains the pipes any more: the tool must not block on one, so ours are closed.
    out.value().read.reset();
    err.value().read.reset();
    if (!in_time)
        return tool.kill_for_deadline(deadline);
    auto status = tool.reap();
    return captured_run_result(std::move(run), read_failure, status);
}

void reset_child_signal() {
    signal(SIGCHLD, SIG_DFL);
}

}  // namespace platform
