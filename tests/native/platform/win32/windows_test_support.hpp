#pragma once
// Helpers of the Windows platform tests: the system's own message texts, the probe program and
// what it reports, the links made for the tests.
#include <windows.h>

#include <nlohmann/json.hpp>
#include <string>

#include "../scratch.hpp"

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

// The probe's report of its last run into `file`.
inline nlohmann::json probe_report(const scratch::fs::path& file) {
    return nlohmann::json::parse(scratch::read_file(file).value_or("null"));
}

}  // namespace windows_test
