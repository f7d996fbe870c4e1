#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/captured_run_result.hpp"
#include "platform/error_texts.hpp"
#include "platform/program_lookup.hpp"
#include "platform/system_error.hpp"
#include "unique_fd.hpp"

extern char** environ;

namespace platform {
namespace {

using posix::UniqueFd;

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
    // The tool starts as from a shell: no blocked signals, and SIGPIPE at its default even
    // when this process ignores it.
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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

Result<pid_t> spawn(std::string_view name, const std::vector<std::string>& arguments,
                    SpawnActions& actions) {
    auto argv = argument_vector(name, arguments);
    if (!argv)
        return fail(argv.error());
    auto path = find_program(name);
    if (!path)
        return fail(path.error());
    std::vector<char*> pointers;
    for (auto& text : argv.value()) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    if (auto closing = close_the_rest(actions); !closing)
        return fail(closing.error());
    SpawnAttributes attributes;
    pid_t pid = 0;
    int code = posix_spawn(&pid, path.value().c_str(), actions.get(), attributes.get(),
                           pointers.data(), environ);
    if (code != 0)
        return fail(system_error_text(code));
    return pid;
}

Result<ExitStatus> wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return fail(last_system_error_text());
    }
    if (WIFSIGNALED(status)) {
        return ExitStatus{ExitStatus::Kind::killed_by_signal,
                          static_cast<std::uint32_t>(WTERMSIG(status))};
    }
    return ExitStatus{ExitStatus::Kind::exited, static_cast<std::uint32_t>(WEXITSTATUS(status))};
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

// Reads both streams as they fill, so that neither can block the tool, until both have ended.
// A read failure ends that stream early; the first one is reported after the rest is read.
std::optional<std::string> read_both(UniqueFd& out, std::string& out_text, UniqueFd& err,
                                     std::string& err_text) {
    std::optional<std::string> failure;
    pollfd watched[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    std::string* texts[2] = {&out_text, &err_text};
    UniqueFd* ends[2] = {&out, &err};
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            failure = last_system_error_text();
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got < 0 && !failure)
                failure = last_system_error_text();
            ends[i]->reset();
            watched[i].fd = -1;
        }
    }
    return failure;
}

}  // namespace

Result<ExitStatus> run_program(std::string_view name, const std::vector<std::string>& arguments) {
    SpawnActions actions;
    auto pid = spawn(name, arguments, actions);
    if (!pid)
        return fail(pid.error());
    return wait_for(pid.value());
}

Result<CapturedRun> run_program_captured(std::string_view name,
                                         const std::vector<std::string>& arguments) {
    auto out = make_pipe();
    if (!out)
        return fail(out.error());
    auto err = make_pipe();
    if (!err)
        return fail(err.error());

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), out.value().write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), err.value().write.get(), STDERR_FILENO);
    auto pid = spawn(name, arguments, actions);
    // The tool holds its own copies of the write ends; ours must go for the reads to end.
    out.value().write.reset();
    err.value().write.reset();
    if (!pid)
        return fail(pid.error());

    CapturedRun run;
    auto read_failure =
        read_both(out.value().read, run.standardOutput, err.value().read, run.standardError);
    // After a failed read the tool must not block on a full pipe that nobody drains.
    out.value().read.reset();
    err.value().read.reset();
    auto status = wait_for(pid.value());
    return captured_run_result(std::move(run), read_failure, status);
}

}  // namespace platform
