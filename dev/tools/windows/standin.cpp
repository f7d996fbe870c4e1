// The stand-in tunnel tools for Windows, one program built twice: as wireguard.exe and, with
// STANDIN_SC set to 1, as sc.exe. They answer and keep their records as the scripts in the
// folder above do (see its README.md), with the arguments as Windows' C run time parsed them.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tool_text.hpp"

namespace {

namespace fs = std::filesystem;

using tool_text::environment;
using tool_text::utf8;

fs::path records_folder() {
    auto named = environment(L"VELTARO_STANDIN_DIR");
    fs::path folder =
        named && !named->empty() ? fs::path(*named) : fs::temp_directory_path() / "veltaro-standin";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

const fs::path& records() {
    static const fs::path kFolder = records_folder();
    return kFolder;
}

std::optional<std::string> read_record(const std::string& name) {
    std::ifstream in(records() / name, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_record(const std::string& name, const std::string& bytes) {
    std::ofstream(records() / name, std::ios::binary | std::ios::trunc) << bytes;
}

// Backslash, tab and line break written as \\, \t and \n: so every byte sequence stays one
// field of one line.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// calls.log: the tool's name and each argument, escaped, separated by tabs.
void record_call(const char* tool, const std::vector<std::string>& arguments) {
    std::string line = tool;
    for (const auto& argument : arguments) line += '\t' + escaped(argument);
    std::ofstream(records() / "calls.log", std::ios::binary | std::ios::app) << line << '\n';
}

// A whole number of 32 bits (an exit code, a delay) written in decimal, blanks ignored;
// anything else asks for none.
std::optional<unsigned long> parse_number(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        digits += c;
    }
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    const unsigned long long code = std::stoull(digits);
    if (code > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<unsigned long>(code);
}

// The exit code asked for by the records folder's file, else by the environment variable.
std::optional<unsigned long> requested_exit_code(const std::string& file, const wchar_t* variable) {
    if (auto text = read_record(file))
        return parse_number(*text);
    if (variable != nullptr) {
        if (auto value = environment(variable); value && !value->empty())
            return parse_number(utf8(*value));
    }
    return std::nullopt;
}

// Ends the tool as a refused call when told to exit with a code other than 0.
void fail_if_told(const std::string& file, const wchar_t* variable) {
    auto code = requested_exit_code(file, variable);
    if (code && *code != 0) {
        std::fprintf(stderr, "Error: Access is denied. (stand-in told to fail with %lu)\n", *code);
        std::exit(static_cast<int>(*code));
    }
}

// The installed file holds one escaped name a line; a name is compared whole, as one line.
std::vector<std::string> installed_lines() {
    std::vector<std::string> lines;
    std::istringstream text(read_record("installed").value_or(""));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

bool is_installed(const std::string& name) {
    const std::string line = escaped(name);
    for (const auto& installed : installed_lines()) {
        if (installed == line)
            return true;
    }
    return false;
}

void mark_installed(const std::string& name) {
    if (!is_installed(name)) {
        std::ofstream(records() / "installed", std::ios::binary | std::ios::app)
            << escaped(name) << '\n';
    }
}

void unmark_installed(const std::string& name) {
    const std::string line = escaped(name);
    std::string kept;
    for (const auto& installed : installed_lines()) {
        if (installed != line)
            kept += installed + '\n';
    }
    write_record("installed", kept);
}

int install(const std::wstring& config_argument) {
    const fs::path config(config_argument);
    std::error_code error;
    if (!fs::is_regular_file(config, error)) {
        std::fprintf(stderr, "Error: Unable to open configuration file: %s\n",
                     utf8(config_argument).c_str());
        return 1;
    }
    const fs::path copy = records() / "last-install.conf";
    if (!CopyFileW(config.c_str(), copy.c_str(), FALSE))
        return 1;
    // A real install takes seconds; told to, the stand-in takes its time too.
    if (auto delay = read_record("install-delay")) {
        const unsigned long seconds = parse_number(*delay).value_or(0);
        for (unsigned long second = 0; second < seconds; ++second) Sleep(1000);
    }
    fail_if_told("install-exit-code", L"VELTARO_STANDIN_INSTALL_EXIT");
    std::string name = utf8(config.filename().wstring());
    if (name.size() > 5 && name.ends_with(".conf"))
        name.resize(name.size() - 5);
    mark_installed(name);
    return 0;
}

int uninstall(const std::string& name) {
    fail_if_told("uninstall-exit-code", L"VELTARO_STANDIN_UNINSTALL_EXIT");
    if (!is_installed(name)) {
        std::fprintf(stderr,
                     "Error: The specified service does not exist as an installed service.\n");
        return 1;
    }
    unmark_installed(name);
    return 0;
}

int wireguard(const std::vector<std::wstring>& wide, const std::vector<std::string>& arguments) {
    record_call("wireguard.exe", arguments);
    if (arguments.size() == 2 && arguments[0] == "/installtunnelservice")
        return install(wide[1]);
    if (arguments.size() == 2 && arguments[0] == "/uninstalltunnelservice")
        return uninstall(arguments[1]);
    std::fprintf(stderr,
                 "Usage: wireguard.exe /installtunnelservice CONFIG_PATH | "
                 "/uninstalltunnelservice NAME\n");
    return 1;
}

int service_control(const std::vector<std::string>& arguments) {
    record_call("sc", arguments);
    if (arguments.size() != 2 || arguments[0] != "query") {
        std::printf("DESCRIPTION:\n");
        std::printf("        SC is a command line program used for communicating with the\n");
        std::printf("        Service Control Manager and services.\n");
        return 1;
    }
    const std::string& service = arguments[1];
    const auto code = requested_exit_code("sc-exit-code", nullptr);
    if (auto output = read_record("sc-output")) {
        // Byte for byte, as the test wrote it.
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
        std::fwrite(output->data(), 1, output->size(), stdout);
        return static_cast<int>(code.value_or(0));
    }
    const std::string prefix = "WireGuardTunnel$";
    if (service.starts_with(prefix) && is_installed(service.substr(prefix.size()))) {
        std::printf("\n");
        std::printf("SERVICE_NAME: %s\n", service.c_str());
        std::printf("        TYPE               : 10  WIN32_OWN_PROCESS\n");
        std::printf("        STATE              : 4  RUNNING\n");
        std::printf(
            "                                (STOPPABLE, NOT_PAUSABLE, ACCEPTS_SHUTDOWN)\n");
        std::printf("        WIN32_EXIT_CODE    : 0  (0x0)\n");
        std::printf("        SERVICE_EXIT_CODE  : 0  (0x0)\n");
        std::printf("        CHECKPOINT         : 0x0\n");
        std::printf("        WAIT_HINT          : 0x0\n");
        return static_cast<int>(code.value_or(0));
    }
    std::printf("[SC] EnumQueryServicesStatus:OpenService FAILED 1060:\n\n");
    std::printf("The specified service does not exist as an installed service.\n\n");
    return static_cast<int>(code.value_or(1060));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> wide(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (const auto& argument : wide) arguments.push_back(utf8(argument));
    if (STANDIN_SC)
        return service_control(arguments);
    return wireguard(wide, arguments);
}
