#pragma once
// A fixture whose APPDATA, PATH and stand-in records folder are the test's own; the tools on
// PATH are the stand-ins of dev/tools (on Windows, the programs built from dev/tools/windows).
// Each system's half is its standin_system.cpp in posix/ or win32/.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.hpp"
#include "support/scratch.hpp"
#include "support/test_deadline.hpp"

namespace standin {

using Call = std::vector<std::string>;

inline std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            char next = field[++i];
            text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            text += field[i];
        }
    }
    return text;
}

// calls.log: one call a line, the tool's name and its arguments separated by tabs.
inline std::vector<Call> parse_calls(const std::string& log) {
    std::vector<Call> calls;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        Call call;
        std::size_t field_start = start;
        while (true) {
            std::size_t tab = log.find('\t', field_start);
            if (tab == std::string::npos || tab > end)
                tab = end;
            call.push_back(unescaped(log.substr(field_start, tab - field_start)));
            if (tab == end)
                break;
            field_start = tab + 1;
        }
        calls.push_back(std::move(call));
        start = end + 1;
    }
    return calls;
}

// The stand-in tools' files, as a folder of them holds them.
extern const std::string kScFile;
extern const std::vector<std::string> kToolFiles;

class StandinTest : public testing::Test {
  protected:
    StandinTest() { scratch::fs::create_directories(scratch::path_of(appData_)); }

    std::vector<Call> calls() const {
        return parse_calls(scratch::read_file(records_ + "/calls.log").value_or(""));
    }
    std::string config_path(const std::string& name = "veltaro") const {
        return appData_ + scratch::kSeparator + "Veltaro" + scratch::kSeparator + name + ".conf";
    }
    void control(const std::string& file, const std::string& content) const {
        scratch::fs::create_directories(records_);
        scratch::write_file(records_ + "/" + file, content);
    }
    std::optional<std::string> recorded(const std::string& file) const {
        return scratch::read_file(records_ + "/" + file);
    }
    // Installs the tunnel through the stand-in tool itself, as by hand: a name that connect_vpn
    // refuses must still stay one name in the stand-ins' records.
    void install_by_hand(const std::string& name) {
        const scratch::fs::path folder = scratch::path_of(temp_ / "by-hand");
        scratch::fs::create_directories(folder);
        const scratch::fs::path file = folder / scratch::path_of(name + ".conf");
        scratch::write_file(file, "x");
        auto status =
            platform::run_program("wireguard.exe", {"/installtunnelservice", scratch::text(file)},
                                  test_deadline::kGenerous);
        ASSERT_TRUE(status.ok() && status.value().success()) << testing::PrintToString(name);
    }
    // A folder with a tool of our own, put alone on PATH: a shell script with this body. POSIX
    // only: on Windows the test fails.
    void use_own_tool(const std::string& name, const std::string& body);
    // The probe program under the tool's name, alone on PATH; it does what the test's
    // VELTARO_PROBE_* variables ask. Windows only: elsewhere the test fails.
    void use_probe_as(const std::string& name);
    // A file of the tool's name that the system cannot start, alone on PATH.
    void use_not_a_program_as(const std::string& name);
    void use_empty_path() {
        scratch::fs::create_directories(ownTools_);
        use_path(ownTools_);
    }
    void use_path(const std::string& value) {
        pathEnv_.reset();  // restores the original first
        pathEnv_ = std::make_unique<scratch::ScopedEnv>("PATH", value);
    }

    scratch::TempFolder temp_;
    const std::string appData_ = temp_ / "Roaming";
    const std::string records_ = temp_ / "records";
    const std::string ownTools_ = temp_ / "own-tools";

  private:
    scratch::ScopedEnv appDataEnv_{"APPDATA", appData_};
    scratch::ScopedEnv recordsEnv_{"VELTARO_STANDIN_DIR", records_};
    scratch::ScopedEnv installEnv_{"VELTARO_STANDIN_INSTALL_EXIT", std::nullopt};
    scratch::ScopedEnv uninstallEnv_{"VELTARO_STANDIN_UNINSTALL_EXIT", std::nullopt};
    std::unique_ptr<scratch::ScopedEnv> pathEnv_ =
        std::make_unique<scratch::ScopedEnv>("PATH", VELTARO_STANDIN_TOOLS);
};

}  // namespace standin
