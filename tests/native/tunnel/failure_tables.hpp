#pragma once
// The tunnel commands' failure tables and what their tests share. The rows every system gives
// alike are instantiated beside the tests; those with each system's own texts in posix/ and
// win32/.
#include <memory>
#include <ostream>
#include <string>

#include "standin_fixture.hpp"
#include "tunnel/command_result.hpp"

namespace tunnel_failures {

inline const std::string kSampleConfig =
    "[Interface]\r\nPrivateKey = c2VjcmV0\r\nAddress = 10.7.0.2/32\n\n[Peer]\nEndpoint = x:51820";

// The install hint around the system error text.
inline std::string could_not_start(const std::string& system_error) {
    return "Could not start the WireGuard tool (" + system_error +
           "). Install WireGuard (windows: wireguard.com/install; linux/mac: wireguard-tools).";
}

inline std::string tool_exited(const std::string& exit_status) {
    return "Tunnel tool exited with status " + exit_status +
           ". Run the app with admin/root rights.";
}

// A command's answer as one text: the value, "<nothing>", or "error: " and the error text.
inline std::string status_of(const veltaro::CommandResult& result) {
    if (!result.ok())
        return "error: " + result.error();
    return result.value().value_or("<nothing>");
}

struct ConnectFailure {
    const char* label;
    // What the test puts in place before the call: "appdata-file", "folder-file",
    // "config-folder", "install-exit-N", "install-env-N", "no-tool", "tool-not-a-program" and,
    // on POSIX, "tool-killed".
    const char* setup;
    std::string expected;
    bool standInCalled;
};

inline void PrintTo(const ConnectFailure& c, std::ostream* out) {
    *out << c.label;
}

class ConnectFailures : public standin::StandinTest,
                        public testing::WithParamInterface<ConnectFailure> {
  protected:
    void prepare(const std::string& setup) {
        if (setup == "appdata-file") {
            scratch::fs::remove(scratch::path_of(appData_));
            scratch::write_file(scratch::path_of(appData_), "a file");
        } else if (setup == "folder-file") {
            scratch::write_file(scratch::path_of(appData_) / "Veltaro", "a file");
        } else if (setup == "config-folder") {
            scratch::fs::create_directories(scratch::path_of(config_path()));
        } else if (setup.starts_with("install-exit-")) {
            control("install-exit-code", setup.substr(13));
        } else if (setup.starts_with("install-env-")) {
            installEnv_ = std::make_unique<scratch::ScopedEnv>("VELTARO_STANDIN_INSTALL_EXIT",
                                                               setup.substr(12));
        } else if (setup == "no-tool") {
            use_empty_path();
        } else if (setup == "tool-not-a-program") {
            use_not_a_program_as("wireguard.exe");
#ifndef _WIN32
        } else if (setup == "tool-killed") {
            use_own_tool("wireguard.exe", "kill -KILL $$");
#endif
        } else {
            FAIL() << "unknown set-up " << setup;
        }
    }

    std::unique_ptr<scratch::ScopedEnv> installEnv_;
};

struct StartFailure {
    const char* label;
    const char* setup;  // "no-tool", "tool-not-a-program" or "" for none
    const char* name;   // "nul" stands for a name with a NUL inside
    std::string disconnectError;
    std::string statusError;
};

inline void PrintTo(const StartFailure& c, std::ostream* out) {
    *out << c.label;
}

class StartFailures : public standin::StandinTest,
                      public testing::WithParamInterface<StartFailure> {};

}  // namespace tunnel_failures
