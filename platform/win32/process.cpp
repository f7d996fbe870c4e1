#include "platform/process.hpp"

#include <windows.h>

#include <array>
#include <atomic>
#include <optional>
#include <utility>

#include "handle_list.hpp"
#include "platform/captured_run_result.hpp"
#include "platform/error_texts.hpp"
#include "platform/program_lookup.hpp"
#include "platform/random.hpp"
#include "platform/system_error.hpp"
#include "platform/windows_rules.hpp"
#include "unique_kernel_handle.hpp"
#include "wide_text.hpp"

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

// Looks the program up and starts it with the streams; the command line names it as given.
// Gives the process's handle.
Result<UniqueKernelHandle> start(std::string_view name, const std::vector<std::string>& arguments,
                                 const ChildStreams& streams) {
    if (win32::holds_nul(name))
        return fail(std::string(error_texts::kNulInArgument));
    for (const auto& argument : arguments) {
        if (win32::holds_nul(argument))
            return fail(std::string(error_texts::kNulInArgument));
    }
    auto path = find_program(name);
    if (!path)
        return fail(path.error());
    const std::wstring application = win32::to_wide(path.value());
    std::wstring line = win32::to_wide(windows::command_line(name, arguments));

    // The tool inherits its standard streams and no other handle of this process.
    win32::InheritedHandles inherited{streams.input.get(), streams.output.get(),
                                      streams.error.get()};
    if (auto prepared = inherited.prepare(); !prepared)
        return fail(prepared.error());
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = streams.input.get();
    startup.StartupInfo.hStdOutput = streams.output.get();
    startup.StartupInfo.hStdError = streams.error.get();
    startup.lpAttributeList = inherited.attributes();
    const DWORD flags = kCreationFlags | (inherited.any() ? EXTENDED_STARTUPINFO_PRESENT : 0);
    PROCESS_INFORMATION started{};
    // The environment and the current folder are this process's.
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, inherited.any(), flags,
                        nullptr, nullptr, &startup.StartupInfo, &started)) {
        return fail(last_system_error_text());
    }
    CloseHandle(started.hThread);
    return UniqueKernelHandle(started.hProcess);
}

Result<ExitStatus> wait_for(const UniqueKernelHandle& process) {
    if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED)
        return fail(last_system_error_text());
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code))
        return fail(last_system_error_text());
    return ExitStatus{ExitStatus::Kind::exited, code};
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
        text_.append(buffer_.data(), got);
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
    std::array<char, 65536> buffer_{};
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
        return fail(salt.error());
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

// Reads both streams as they fill, on this thread, until both have ended; neither can block
// the tool while the other is silent. The first failure is reported after the rest is read.
std::optional<std::string> read_both(PipeReader& out, PipeReader& err) {
    PipeReader* readers[2] = {&out, &err};
    for (PipeReader* reader : readers) reader->start_read();
    while (out.open() || err.open()) {
        HANDLE events[2];
        PipeReader* waiting[2];
        DWORD count = 0;
        for (PipeReader* reader : readers) {
            if (reader->open()) {
                events[count] = reader->event();
                waiting[count++] = reader;
            }
        }
        const DWORD woken = WaitForMultipleObjects(count, events, FALSE, INFINITE);
        if (woken >= WAIT_OBJECT_0 + count)
            return last_system_error_text();
        waiting[woken - WAIT_OBJECT_0]->finish_read();
    }
    if (out.failure())
        return out.failure();
    return err.failure();
}

}  // namespace

Result<ExitStatus> run_program(std::string_view name, const std::vector<std::string>& arguments) {
    const ChildStreams streams = own_streams();
    auto started = start(name, arguments, streams);
    if (!started)
        return fail(started.error());
    return wait_for(started.value());
}

Result<CapturedRun> run_program_captured(std::string_view name,
                                         const std::vector<std::string>& arguments) {
    auto null = null_device_for_reading();
    if (!null)
        return fail(null.error());
    auto out = make_capture_pipe();
    if (!out)
        return fail(out.error());
    auto err = make_capture_pipe();
    if (!err)
        return fail(err.error());
    auto out_event = new_event();
    if (!out_event)
        return fail(out_event.error());
    auto err_event = new_event();
    if (!err_event)
        return fail(err_event.error());

    ChildStreams streams{std::move(null).value(), std::move(out.value().theirs),
                         std::move(err.value().theirs)};
    auto started = start(name, arguments, streams);
    // The tool holds its own copies of the write ends; ours must go for the reads to end.
    streams = ChildStreams{};
    if (!started)
        return fail(started.error());

    CapturedRun run;
    std::optional<std::string> read_failure;
    {
        PipeReader out_reader(std::move(out.value().ours), std::move(out_event).value(),
                              run.standardOutput);
        PipeReader err_reader(std::move(err.value().ours), std::move(err_event).value(),
                              run.standardError);
        read_failure = read_both(out_reader, err_reader);
    }
    // Our read ends are closed: after a failed read the tool cannot block on a full pipe.
    auto status = wait_for(started.value());
    return captured_run_result(std::move(run), read_failure, status);
}

}  // namespace platform
