/*
 * Drives a CommandBridge in tests without a page: post hands JSON text to on_message with a caller
 * made from window and page, the handler lambda records each call and defers to behaviour, and
 * each answer script the bridge emits is appended to scripts. only_answer then takes the single
 * script, and decode_answer_script unwraps it into an Answer.
 */
#include "support/bridge_fixture.hpp"

#include <gtest/gtest.h>

namespace bridge_test {

Answer decode_answer_script(const std::string& script) {
    // Only the text is checked. With this 31-character prefix and 2-character suffix, a script of
    // n characters leaves a literal of n - 33 characters.
    const std::string prefix = "window.__shellInternals.settle(";
    const std::string suffix = ");";
    if (!script.starts_with(prefix) || !script.ends_with(suffix)) {
        ADD_FAILURE() << "not an answer script: " << script;
        // ADD_FAILURE is non-fatal, so the test goes on with a default Answer: id 0, ok false.
        return {};
    }
    // The literal uses only \uXXXX escapes, so it reads as a JSON string too.
    std::string literal =
        script.substr(prefix.size(), script.size() - prefix.size() - suffix.size());
    nlohmann::json text = nlohmann::json::parse(literal);
    // This takes two parses. The first yields the string the script passed, and the second reads
    // that string as the answer object.
    nlohmann::json answer = nlohmann::json::parse(text.get<std::string>());
    Answer decoded;
    decoded.id = answer.at("id").get<std::uint64_t>();
    decoded.ok = answer.at("ok").get<bool>();
    decoded.bytes = answer.contains("bytes");
    decoded.value = decoded.bytes ? answer.at("bytes") : answer.at("value");
    // id, ok and one of bytes or value make three keys, so any extra key fails here.
    EXPECT_EQ(answer.size(), 3u) << answer.dump();
    return decoded;
}

nlohmann::json call_message(std::uint64_t id, const std::string& command, nlohmann::json args,
                            const std::string& key) {
    // Builds the object an invoke message is made of. When no key is given, kKey from the header
    // is used.
    return {{"id", id}, {"key", key}, {"cmd", command}, {"args", std::move(args)}};
}

void run_here(std::function<void()> task) {
    task();
}

// bridge is declared after permissions, calls and scripts, so those members exist before the
// bridge and its handler can reach them.
BridgeFixture::BridgeFixture(shell::CommandPermissionTable table, shell::BridgeThreads threads)
    : permissions(std::move(table)),
      bridge(
          kKey,
          [this](shell::CommandCall call) {
              // Only message and acl are kept, and the responder stays with the call. With no
              // behaviour set, the handler returns false.
              calls.push_back({call.message, call.acl});
              return behaviour ? behaviour(call) : false;
          },
          permissions, "app://localhost", std::move(threads)) {}

void BridgeFixture::post(const std::string& text, const std::string& page,
                         const std::string& window) {
    // The window name fills both of the caller's first two fields.
    bridge.on_message(text, shell::CallerInfo{window, window, page},
                      [this](const std::string& script) { scripts.push_back(script); });
}

Answer BridgeFixture::only_answer() {
    EXPECT_EQ(scripts.size(), 1u);
    // On a wrong count the scripts are left in place, so the test can still look at them.
    if (scripts.size() != 1)
        return {};
    Answer answer = decode_answer_script(scripts.front());
    scripts.clear();
    return answer;
}

}  // namespace bridge_test
