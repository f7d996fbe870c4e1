#include "platform/process.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <utility>

#include "common/captured_run_result.hpp"
#include "common/error_texts.hpp"
#include "common/program_lookup.hpp"
#include "common/system_error.hpp"
#include "platform/random.hpp"
#include "platform/win32/wide_text.hpp"
#include "platform/windows_rules.hpp"
#include "win32/handle_list.hpp"
#include "win32/unique_kernel_handle.hpp"

namespace platform {
namespace {

using win32::UniqueKernelHandle;

// Unicode, as the environment is; and no console window in front of the user for the length of
// each run: the tools are console programs started from a windowed one.
constexpr DWORD kCreationFlags = CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW;

// The handles the tool gets as its standard streams; ours stay with us.
struct ChildStreams {
    UniqueKernelHandle input;
    UniqueKernelHandle output;
    UniqueKernelHandle error;
};

SECURITY_ATTRIBUTES inheritable() {
    return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

// An inheritable copy of one of this process's standard handles. None when it has none, or
// when the handle cannot be copied: the tool then runs without that stream, which nobody
// reads in a windowed program, rather than not at all.
UniqueKernelHandle inheritable_copy(DWORD which) {
    HANDLE own = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own == nullptr || own == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return UniqueKernelHandle();
    }
    return UniqueKernelHandle(copy);
}

ChildStreams own_streams() {
    return ChildStreams{inheritable_copy(STD_INPUT_HANDLE), inheritable_copy(STD_OUTPUT_HANDLE),
                        inheritable_copy(STD_ERROR_HANDLE)};
}

using Clock = std::chrono::steady_clock;

// How long reading goes on once the tool has ended and its job is gone: only something that
// left the job can still hold the pipes, and its output is not the tool's.
constexpr std::chrono::milliseconds kReadAfterEnd{500};

// A start that reports ERROR_INTERNAL_ERROR lost the new process before its start-up was done
// (Wine, on a busy machine, now and then does): it never ran the tool, so it is started again,
// a few times.
constexpr int kStartAttempts = 3;

// Only a missing file or folder means the tool is not there; any other failure is the system's
// to tell.
RunFailure start_failure_kind(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? RunFailure::NotFound
                                                                        : RunFailure::NotStarted;
}

RunError not_started(std::string text) {
    return RunError{RunFailure::NotStarted, std::move(text)};
}

// A job that kills every process in it when its last handle closes.
Result<UniqueKernelHandle> new_job() {
    UniqueKernelHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return fail(last_system_error_text());
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
        return fail(last_system_error_text());
    }
    return job;
}

// A started tool and the job it runs in, with all it starts. Its run ends with the whole job,
// however the run ends.
struct Tool {
    UniqueKernelHandle process;
    UniqueKernelHandle job;

    void end_job() const {
        if (job)
            TerminateJobObject(job.get(), 1);
    }
};

DWORD milliseconds_until(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return static_cast<DWORD>(std::clamp<long long>(left.count() + 1, 0, 60 * 60 * 1000));
}

// Looks the program up and starts it with the streams, in a job of its own; the command line
// names it as given.
RunResult<Tool> start(std::string_view name, const std::vector<std::string>& arguments,
                      const ChildStreams& streams) {
    if (win32::holds_nul(name))
        return not_started(std::string(error_texts::kNulInArgument));
    for (const auto& argument : arguments) {
        if (win32::holds_nul(argument))
            return not_started(std::string(error_texts::kNulInArgument));
    }
    auto path = find_program(name);
    if (!path)
        return RunError{RunFailure::NotFound, path.error_text()};
    const std::wstring application = win32::to_wide(path.value());
    std::wstring line = win32::to_wide(win32::command_line(name, arguments));
    auto job = new_job();
    if (!job)
        return not_started(job.error_text());

    // The tool inherits its standard streams and no other handle of this process.
    win32::InheritedHandles inherited{streams.input.get(), streams.output.get(),
                                      streams.error.get()};
    if (auto prepared = inherited.prepare(); !prepared)
        return not_started(prepared.error_text());
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = streams.input.get();
    startup.StartupInfo.hStdOutput = streams.output.get();
    startup.StartupInfo.hStdError = streams.error.get();
    startup.lpAttributeList = inherited.attributes();
    // Suspended until it is in its job, so that nothing it starts can escape the job.
    const DWORD flags =
        kCreationFlags | CREATE_SUSPENDED | (inherited.any() ? EXTENDED_STARTUPINFO_PRESENT : 0);
    PROCESS_INFORMATION started{};
    // The environment and the current folder are this process's.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, inherited.any(),
                           flags, nullptr, nullptr, &startup.StartupInfo, &started)) {
            break;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_INTERNAL_ERROR || attempt == kStartAttempts)
            return RunError{start_failure_kind(code), system_error_text(static_cast<int>(code))};
        Sleep(static_cast<DWORD>(50 * attempt));
    }
    UniqueKernelHandle thread(started.hThread);
    Tool tool{UniqueKernelHandle(started.hProcess), std::move(job).value()};
    if (!AssignProcessToJobObject(tool.job.get(), tool.process.get()) ||
        ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        const std::string text = last_system_error_text();
        TerminateProcess(tool.process.get(), 1);
        WaitForSingleObject(tool.process.get(), INFINITE);
        return not_started(text);
    }
    return tool;
}

RunResult<ExitStatus> exit_status(const Tool& tool) {
    DWORD code = 0;
    if (!GetExitCodeProcess(tool.process.get(), &code)) {
        return RunError{RunFailure::ResultUnknown, last_system_error_text()};
    }
    return ExitStatus{ExitStatus::Kind::Exited, code};
}

RunError kill_for_deadline(std::string_view name, const Tool& tool, std::chrono::seconds deadline) {
    tool.end_job();
    WaitForSingleObject(tool.process.get(), INFINITE);
    return RunError{RunFailure::TimedOut, error_texts::did_not_finish(name, deadline.count())};
}

// Until the tool's end or the deadline; false at the deadline.
RunResult<bool> wait_for_end(const Tool& tool, Clock::time_point deadline) {
    const DWORD woken = WaitForSingleObject(tool.process.get(), milliseconds_until(deadline));
    if (woken == WAIT_FAILED)
        return RunError{RunFailure::ResultUnknown, last_system_error_text()};
    return woken == WAIT_OBJECT_0;
}

// One captured stream: our end of a pipe, read with overlapped reads.
class PipeReader {
  public:
    PipeReader(UniqueKernelHandle pipe, UniqueKernelHandle event, std::string& text)
        : pipe_(std::move(pipe)), event_(std::move(event)), text_(text) {
        overlapped_.hEvent = event_.get();
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    // A read still under way writes into this object: it must end before the object does.
    ~PipeReader() {
        if (pending_) {
            CancelIoEx(pipe_.get(), &overlapped_);
            DWORD ignored = 0;
            GetOverlappedResult(pipe_.get(), &overlapped_, &ignored, TRUE);
        }
    }

    bool open() const { return open_; }
    HANDLE event() const { return event_.get(); }
    const std::optional<std::string>& failure() const { return failure_; }

    // Starts the next read; a read that cannot start ends the stream.
    void start_read() {
        if (!ReadFile(pipe_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), nullptr,
                      &overlapped_) &&
            GetLastError() != ERROR_IO_PENDING) {
            end(GetLastError());
            return;
        }
        pending_ = true;
    }

    // After the event: keeps what the read brought and starts the next one.
    void finish_read() {
        DWORD got = 0;
        const bool done = GetOverlappedResult(pipe_.get(), &overlapped_, &got, FALSE);
        const DWORD code = done ? ERROR_SUCCESS : GetLastError();
        pending_ = false;
        if (!done) {
            end(code);
            return;
        }
        keep_bounded(text_, buffer_.data(), got);
        start_read();
    }

  private:
    // The writer's closing shows as a broken pipe; anything else is a failure.
    void end(DWORD code) {
        open_ = false;
        if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF)
            failure_ = system_error_text(static_cast<int>(code));
    }

    UniqueKernelHandle pipe_;
    UniqueKernelHandle event_;
    std::string& text_;
    OVERLAPPED overlapped_{};
    std::array<char, 16384> buffer_{};
    bool pending_ = false;
    bool open_ = true;
    std::optional<std::string> failure_;
};

struct CapturePipe {
    UniqueKernelHandle ours;    // read end, overlapped, kept by this process
    UniqueKernelHandle theirs;  // write end, inheritable, handed to the tool
};

// Anonymous pipes cannot be read overlapped; a named pipe of a name nobody can guess, opened
// once from each end, serves instead.
Result<CapturePipe> make_capture_pipe() {
    static std::atomic<unsigned> serial{0};
    auto salt = random_hex(8);
    if (!salt)
        return fail(salt.error_text());
    const std::string name = "\\\\.\\pipe\\veltaro-capture-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(serial++) + "-" + salt.value();
    const std::wstring wide_name = win32::to_wide(name);
    UniqueKernelHandle ours(CreateNamedPipeW(
        wide_name.c_str(),
        PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 65536,
        65536, 0, nullptr));
    if (!ours)
        return fail(last_system_error_text());
    SECURITY_ATTRIBUTES attributes = inheritable();
    UniqueKernelHandle theirs(CreateFileW(wide_name.c_str(), GENERIC_WRITE, 0, &attributes,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!theirs)
        return fail(last_system_error_text());
    return CapturePipe{std::move(ours), std::move(theirs)};
}

Result<UniqueKernelHandle> null_device_for_reading() {
    SECURITY_ATTRIBUTES attributes = inheritable();
    UniqueKernelHandle null(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &attributes, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (!null)
        return fail(last_system_error_text());
    return null;
}

Result<UniqueKernelHandle> new_event() {
    UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event)
        return fail(last_system_error_text());
    return event;
}

// Reads both streams as they fill, on this thread, until the tool has ended (then on for a
// short while, for what it left in the pipes) or the deadline has passed; neither stream can
// block the tool while the other is silent. False at the deadline. The first read failure is
// reported.
bool read_both(const Tool& tool, PipeReader& out, PipeReader& err, Clock::time_point deadline,
               std::optional<std::string>& failure) {
    PipeReader* readers[2] = {&out, &err};
    for (PipeReader* reader : readers) reader->start_read();
    bool ended = false;
    Clock::time_point stop = deadline;
    while (out.open() || err.open()) {
        HANDLE events[3];
        PipeReader* waiting[3] = {};
        DWORD count = 0;
        for (PipeReader* reader : readers) {
            if (reader->open()) {
                events[count] = reader->event();
                waiting[count++] = reader;
            }
        }
        if (!ended)
            events[count++] = tool.process.get();
        const DWORD woken = WaitForMultipleObjects(count, events, FALSE, milliseconds_until(stop));
        if (woken == WAIT_TIMEOUT)
            break;
        if (woken >= WAIT_OBJECT_0 + count) {
            failure = last_system_error_text();
            break;
        }
        PipeReader* reader = waiting[woken - WAIT_OBJECT_0];
        if (reader != nullptr) {
            reader->finish_read();
            continue;
        }
        // The tool has ended: what it left running goes, and with it the pipes' last writers.
        ended = true;
        tool.end_job();
        stop = std::min(deadline, Clock::now() + kReadAfterEnd);
    }
    if (!failure)
        failure = out.failure() ? out.failure() : err.failure();
    if (ended)
        return true;
    auto in_time = wait_for_end(tool, deadline);
    if (in_time && !in_time.value())
        return false;
    tool.end_job();
    return true;
}

}  // namespace

RunResult<ExitStatus> run_program(std::string_view name, const std::vector<std::string>& arguments,
                                  std::chrono::seconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    const ChildStreams streams = own_streams();
    auto started = start(name, arguments, streams);
    if (!started)
        return started.failure();
    const Tool& tool = started.value();
    auto in_time = wait_for_end(tool, end);
    if (!in_time) {
        tool.end_job();
        return in_time.failure();
    }
    if (!in_time.value())
        return kill_for_deadline(name, tool, deadline);
    tool.end_job();
    return exit_status(tool);
}

RunResult<CapturedRun> run_program_captured(std::string_view name,
                                            const std::vector<std::string>& arguments,
                                            std::chrono::seconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    auto null = null_device_for_reading();
    if (!null)
        return not_started(null.error_text());
    auto out = make_capture_pipe();
    if (!out)
        return not_started(out.error_text());
    auto err = make_capture_pipe();
    if (!err)
        return not_started(err.error_text());
    auto out_event = new_event();
    if (!out_event)
        return not_started(out_event.error_text());
    auto err_event = new_event();
    if (!err_event)
        return not_started(err_event.error_text());

    ChildStreams streams{std::move(null).value(), std::move(out.value().theirs),
                         std::move(err.value().theirs)};
    auto started = start(name, arguments, streams);
    // The tool holds its own copies of the write ends; ours must go for the reads to end.
    streams = ChildStreams{};
    if (!started)
        return started.failure();
    const Tool& tool = started.value();

    CapturedRun run;
    std::optional<std::string> read_failure;
    bool in_time = false;
    {
        PipeReader out_reader(std::move(out.value().ours), std::move(out_event).value(),
                              run.standardOutput);
        PipeReader err_reader(std::move(err.value().ours), std::move(err_event).value(),
                              run.standardError);
        in_time = read_both(tool, out_reader, err_reader, end, read_failure);
    }
    // Our read ends are closed: nobody drains the pipes, and the tool cannot block on one.
    if (!in_time)
        return kill_for_deadline(name, tool, deadline);
    return captured_run_result(std::move(run), read_failure, exit_status(tool));
}

// Windows has no child-ended signal.
void reset_child_signal() {}

}  // namespace platform
