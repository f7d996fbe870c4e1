// A program for the Windows platform tests to start. It writes a report of what it received
// (its arguments as the C run time parsed them, its current folder, its input, one environment
// variable) and then does what the environment asks: bytes on each output, an exit code.
//   VELTARO_PROBE_REPORT      file for the report (JSON)
//   VELTARO_PROBE_READ_INPUT  read standard input to its end first, for the report
//   VELTARO_PROBE_MARKER      reported as it is
//   VELTARO_PROBE_HANDLE      a handle's value (decimal) in the starting process: the report
//                             names the file it leads to here, if it was inherited
//   VELTARO_PROBE_ERR_FILE    that file's bytes on standard error, then
//   VELTARO_PROBE_ERR_BYTES   that many "e" on standard error, then
//   VELTARO_PROBE_OUT_FILE    that file's bytes on standard output, then
//   VELTARO_PROBE_OUT_BYTES   that many "o" on standard output (in pieces: it may be a flood)
//   VELTARO_PROBE_CHILD       a file: then start a copy of itself that holds this one's
//                             standard streams, writes nothing and sleeps, and write its
//                             process id to the file
//   VELTARO_PROBE_SLEEP_MS    then sleep that long
//   VELTARO_PROBE_EXIT        the exit code (32 bits, decimal)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tool_text.hpp"

namespace {

using tool_text::environment;
using tool_text::utf8;

std::string read_all(std::FILE* stream) {
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, got);
    return bytes;
}

void write_count(std::FILE* stream, const wchar_t* variable, char fill) {
    if (auto count = environment(variable)) {
        const std::string piece(1 << 16, fill);
        for (unsigned long long left = std::stoull(*count); left > 0;) {
            const std::size_t size =
                static_cast<std::size_t>(std::min<unsigned long long>(left, piece.size()));
            if (std::fwrite(piece.data(), 1, size, stream) != size)
                return;
            left -= size;
        }
    }
}

// A copy of this program that inherits its standard streams and sleeps far beyond any test.
void start_sleeping_child(const std::wstring& pid_file) {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    // The child only holds the streams: it writes nothing of the parent's.
    for (const wchar_t* knob :
         {L"VELTARO_PROBE_CHILD", L"VELTARO_PROBE_REPORT", L"VELTARO_PROBE_ERR_FILE",
          L"VELTARO_PROBE_ERR_BYTES", L"VELTARO_PROBE_OUT_FILE", L"VELTARO_PROBE_OUT_BYTES"}) {
        SetEnvironmentVariableW(knob, nullptr);
    }
    SetEnvironmentVariableW(L"VELTARO_PROBE_SLEEP_MS", L"1000000");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    std::wstring line = L"probe";
    if (CreateProcessW(own, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &started)) {
        std::ofstream{std::filesystem::path(pid_file)} << started.dwProcessId;
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

void write_file(std::FILE* stream, const wchar_t* variable) {
    if (auto path = environment(variable)) {
        std::ifstream in{std::filesystem::path(*path), std::ios::binary};
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);

    nlohmann::json report;
    report["arguments"] = nlohmann::json::array();
    for (int i = 1; i < argc; ++i) report["arguments"].push_back(utf8(argv[i]));
    report["program"] = utf8(argv[0]);
    report["folder"] = utf8(std::filesystem::current_path().wstring());
    if (environment(L"VELTARO_PROBE_READ_INPUT"))
        report["input"] = read_all(stdin);
    if (auto marker = environment(L"VELTARO_PROBE_MARKER"))
        report["marker"] = utf8(*marker);
    if (auto value = environment(L"VELTARO_PROBE_HANDLE")) {
        const auto handle =
            reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(*value)));
        std::wstring path(MAX_PATH, L'\0');
        const DWORD length =
            GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        report["handle_file"] = nullptr;
        if (length > 0 && length < path.size()) {
            path.resize(length);
            report["handle_file"] = utf8(path);
        }
    }
    if (auto path = environment(L"VELTARO_PROBE_REPORT")) {
        std::ofstream{std::filesystem::path(*path), std::ios::binary}
            << report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    write_file(stderr, L"VELTARO_PROBE_ERR_FILE");
    write_count(stderr, L"VELTARO_PROBE_ERR_BYTES", 'e');
    write_file(stdout, L"VELTARO_PROBE_OUT_FILE");
    write_count(stdout, L"VELTARO_PROBE_OUT_BYTES", 'o');
    std::fflush(stdout);
    std::fflush(stderr);
    // Read before the child's start changes the environment.
    const auto sleep = environment(L"VELTARO_PROBE_SLEEP_MS");
    if (auto pid_file = environment(L"VELTARO_PROBE_CHILD"))
        start_sleeping_child(*pid_file);
    if (sleep)
        Sleep(static_cast<DWORD>(std::stoul(*sleep)));

    auto code = environment(L"VELTARO_PROBE_EXIT");
    // ExitProcess takes the whole 32 bits, where returning from main may not.
    ExitProcess(code ? static_cast<UINT>(std::stoull(*code)) : 0);
}
