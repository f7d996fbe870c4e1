#pragma once
// Helpers of the Windows platform tests: the system's own message texts, the probe program and
// what it reports, the links made for the tests.
#include <windows.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/scratch.hpp"

namespace windows_test {

// What the platform layer should say for a system error code: the message table's text for
// it, asked here independently, without its trailing line break, then " (os error N)".
inline std::string os_error(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message(buffer, length);
    LocalFree(buffer);
    while (!message.empty() &&
           std::wstring_view(L" \t\r\n").find(message.back()) != std::wstring_view::npos) {
        message.pop_back();
    }
    return scratch::text(scratch::fs::path(message)) + " (os error " + std::to_string(code) + ")";
}

// The folder of the probe program (probe.exe), which nothing else is in.
inline std::string probe_folder() {
    return VELTARO_PROBE_DIR;
}

// A path in the folder of links that the build makes (tests/support/link_fixtures.cmake); each
// link there leads to its empty folder "folder".
inline std::string link_fixture(const std::string& part) {
    return std::string(VELTARO_LINK_FIXTURES) + "\\" + part;
}

// Clears every variable that tells the probe what to do (tests/support/probe/probe.cpp) until
// the end of the scope, so that a test's probe does only what that test asks.
class ClearedProbeKnobs {
  private:
    scratch::ScopedEnv report_{"VELTARO_PROBE_REPORT", std::nullopt};
    scratch::ScopedEnv readInput_{"VELTARO_PROBE_READ_INPUT", std::nullopt};
    scratch::ScopedEnv marker_{"VELTARO_PROBE_MARKER", std::nullopt};
    scratch::ScopedEnv handle_{"VELTARO_PROBE_HANDLE", std::nullopt};
    scratch::ScopedEnv errBytes_{"VELTARO_PROBE_ERR_BYTES", std::nullopt};
    scratch::ScopedEnv errFile_{"VELTARO_PROBE_ERR_FILE", std::nullopt};
    scratch::ScopedEnv outBytes_{"VELTARO_PROBE_OUT_BYTES", std::nullopt};
    scratch::ScopedEnv outFile_{"VELTARO_PROBE_OUT_FILE", std::nullopt};
    scratch::ScopedEnv exit_{"VELTARO_PROBE_EXIT", std::nullopt};
    scratch::ScopedEnv child_{"VELTARO_PROBE_CHILD", std::nullopt};
    scratch::ScopedEnv sleep_{"VELTARO_PROBE_SLEEP_MS", std::nullopt};
};

// The probe's report of its last run into `file`.
inline nlohmann::json probe_report(const scratch::fs::path& file) {
    return nlohmann::json::parse(scratch::read_file(file).value_or("null"));
}

}  // namespace windows_test
