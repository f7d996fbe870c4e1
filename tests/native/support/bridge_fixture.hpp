#pragma once
// A bridge with a recording handler and a recording script sink.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command_bridge.hpp"

namespace bridge_test {

inline constexpr const char* kKey = "0123456789abcdeABCDE";
inline constexpr const char* kOwnPage = "app://localhost/index.html";

struct Answer {
    std::uint64_t id = 0;
    bool ok = false;
    nlohmann::json value;  // or the Base64 text of a bytes answer
    bool bytes = false;
};

// The answer that an evaluated script hands to the page's settle function.
Answer decode_answer_script(const std::string& script);

nlohmann::json call_message(std::uint64_t id, const std::string& command,
                            nlohmann::json args = nlohmann::json::object(),
                            const std::string& key = kKey);

// What the handler was given, without the call's responder: a test that kept the responder
// would keep the call from ever being answered for want of an answer.
struct RecordedCall {
    shell::InvokeMessage message;
    std::vector<shell::ResolvedPermission> acl;
};

// Runs each task at once, on the thread that gives it.
void run_here(std::function<void()> task);

class BridgeFixture {
  public:
    // By default the handler and the answers run on the posting thread, at once.
    explicit BridgeFixture(shell::CommandPermissionTable permissions = {},
                           shell::BridgeThreads threads = {run_here, run_here});

    // The handler's behaviour: answers each call with this, unless it declines.
    std::function<bool(shell::CommandCall&)> behaviour;

    void post(const std::string& text, const std::string& page = kOwnPage,
              const std::string& window = "main");
    void post(const nlohmann::json& message, const std::string& page = kOwnPage,
              const std::string& window = "main") {
        post(message.dump(), page, window);
    }

    // The one answer posted since the last call; fails the test when there is not exactly one.
    Answer only_answer();

    shell::CommandPermissionTable permissions;
    std::vector<RecordedCall> calls;
    std::vector<std::string> scripts;
    shell::CommandBridge bridge;
};

}  // namespace bridge_test
