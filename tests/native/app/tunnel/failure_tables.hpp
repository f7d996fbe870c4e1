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

// The tool is there but would not start: the system's text, without the install hint.
inline std::string refused_to_start(const std::string& system_error) {
    return "Could not start the WireGuard tool (" + system_error + ").";
}

inline std::string tool_exited(const std::string& exit_status) {
    return "Tunnel tool exited with status " + exit_status +
           ". Run the app with admin/root rights.";
}

// A command's answer as one text: the value, "<nothing>", or "error: " and the error text.
inline std::string status_of(const veltaro::CommandResult& result) {
    if (!result.ok())
        return "error: " + result.error_text();
    return result.value().value_or("<nothing>");
}

// What a connect row puts in place before the call.
struct ConnectSetup {
    enum Kind {
        AppDataIsAFile,             // APPDATA names a file, so no folder can be made below it
        FolderIsAFile,              // a file where the Veltaro folder goes
        ConfigIsAFolder,            // a folder where the configuration file goes
        InstallExits,               // the stand-in's install exits with `exitCode`
        InstallExitsByEnvironment,  // the same, told by its environment, not its records
        NoTool,                     // PATH holds no tool
        ToolIsNotAProgram,          // a wireguard.exe that the system cannot start
        ToolIsKilled,               // a wireguard.exe that ends by a signal (POSIX rows)
    };
    Kind kind;
    const char* exitCode = "";  // for the two install kinds
};

struct ConnectFailure {
    const char* label;
    ConnectSetup setup;
    std::string expected;
    bool standInCalled;
};

inline void PrintTo(const ConnectFailure& c, std::ostream* out) {
    *out << c.label;
}

class ConnectFailures : public standin::StandinTest,
                        public testing::WithParamInterface<ConnectFailure> {
  protected:
    // One case a kind and no default: a kind left out is a compiler warning and a failure here.
    void prepare(const ConnectSetup& setup) {
        switch (setup.kind) {
            case ConnectSetup::AppDataIsAFile:
                scratch::fs::remove(scratch::path_of(appData_));
                scratch::write_file(scratch::path_of(appData_), "a file");
                return;
            case ConnectSetup::FolderIsAFile:
                scratch::write_file(scratch::path_of(appData_) / "Veltaro", "a file");
                return;
            case ConnectSetup::ConfigIsAFolder:
                scratch::fs::create_directories(scratch::path_of(config_path()));
                return;
            case ConnectSetup::InstallExits:
                control("install-exit-code", setup.exitCode);
                return;
            case ConnectSetup::InstallExitsByEnvironment:
                installEnv_ = std::make_unique<scratch::ScopedEnv>("VELTARO_STANDIN_INSTALL_EXIT",
                                                                   setup.exitCode);
                return;
            case ConnectSetup::NoTool:
                use_empty_path();
                return;
            case ConnectSetup::ToolIsNotAProgram:
                use_not_a_program_as("wireguard.exe");
                return;
            case ConnectSetup::ToolIsKilled:
                use_own_tool("wireguard.exe", "kill -KILL $$");
                return;
        }
        FAIL() << "no set-up for kind " << setup.kind;
    }

    std::unique_ptr<scratch::ScopedEnv> installEnv_;
};

// What a disconnect and status row puts in place before the calls.
enum class StartSetup {
    None,
    NoTool,              // PATH holds no tool
    ToolsAreNotPrograms  // a wireguard.exe and an sc that the system cannot start
};

struct StartFailure {
    const char* label;
    StartSetup setup;
    std::string name;
    std::string disconnectError;
    std::string statusError;
};

inline void PrintTo(const StartFailure& c, std::ostream* out) {
    *out << c.label;
}

class StartFailures : public standin::StandinTest,
                      public testing::WithParamInterface<StartFailure> {
  protected:
    // One case a kind and no default, as for the connect rows.
    void prepare(StartSetup setup) {
        switch (setup) {
            case StartSetup::None:
                return;
            case StartSetup::NoTool:
                use_empty_path();
                return;
            case StartSetup::ToolsAreNotPrograms:
                use_not_a_program_as("wireguard.exe");
                use_not_a_program_as(standin::kScFile);
                return;
        }
        FAIL() << "no set-up for kind " << static_cast<int>(setup);
    }
};

}  // namespace tunnel_failures
