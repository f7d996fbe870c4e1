// The text a page posts reaches the bridge whole, so that a NUL inside it is seen and refused.
#include "gtk/posted_message.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/command_bridge.hpp"
#include "gtk/gobject_ptr.hpp"

namespace {

using nlohmann::json;
using shell::gtk::GObjectPtr;

// Any fixed text serves, as long as the bridge and the message carry the same one.
constexpr const char* kKey = "0123456789abcdeABCDE";

// Each test gets a fresh script context that lives as long as the fixture, and evaluates scripts
// in it to obtain the same kind of value a page would post.
class PostedText : public testing::Test {
  protected:
    // The value of a script, as the engine hands a posted value over.
    GObjectPtr<JSCValue> evaluate(const std::string& script) {
        // The length is passed explicitly rather than relying on termination, so the whole script
        // is evaluated.
        return GObjectPtr<JSCValue>(jsc_context_evaluate(context_.get(), script.c_str(),
                                                         static_cast<gssize>(script.size())));
    }

    GObjectPtr<JSCContext> context_{jsc_context_new()};
};

// Each string must come back whole. An empty string gives a present but empty text, and escapes
// become UTF-8, with a surrogate pair joined into one four-byte character. A NUL at the start,
// middle or end stays in the result, keeping the full length.
TEST_F(PostedText, IsTheWholeTextOfAString) {
    const std::pair<std::string, std::string> cases[] = {
        {"'plain'", "plain"},
        {"''", ""},
        {"'caf\\u00e9 \\ud83d\\ude00'", "caf\u00e9 \U0001F600"},
        {"'a\\u0000b'", std::string("a\0b", 3)},
        {"'\\u0000'", std::string(1, '\0')},
        {"'tail\\u0000'", std::string("tail\0", 5)},
    };
    for (const auto& [script, expected] : cases) {
        auto value = evaluate(script);
        std::optional<std::string> text = shell::gtk::posted_text(value.get());
        ASSERT_TRUE(text.has_value()) << script;
        EXPECT_EQ(*text, expected) << script;
    }
}

// Numbers, null, undefined, objects, arrays and booleans are not turned into text; posted_text
// gives nothing for them.
TEST_F(PostedText, IsNothingForValuesThatAreNotText) {
    for (const char* script : {"42", "null", "undefined", "({})", "[1]", "true"}) {
        auto value = evaluate(script);
        EXPECT_FALSE(shell::gtk::posted_text(value.get()).has_value()) << script;
    }
}

TEST_F(PostedText, AValidMessageWithANulAndATailIsRefused) {
    shell::CommandPermissionTable permissions;
    int handled = 0;
    std::vector<std::string> answers;
    // This runs a task as soon as it is given. It is passed twice to the bridge, so whatever the
    // bridge hands to either runs within on_message.
    auto run_here = [](std::function<void()> task) { task(); };
    shell::CommandBridge bridge(kKey,
                                [&](shell::CommandCall call) {
                                    ++handled;
                                    call.responder.resolve(nullptr);
                                    return true;
                                },
                                permissions, "app://localhost", {run_here, run_here});
    const std::string message = json{{"id", 1},
                                     {"key", kKey},
                                     {"cmd", "connect_vpn"},
                                     {"args", {{"config", "x"}, {"name", "veltaro"}}}}
                                    .dump();
    auto post = [&](const std::string& script) {
        auto value = evaluate(script);
        std::optional<std::string> text = shell::gtk::posted_text(value.get());
        ASSERT_TRUE(text.has_value());
        bridge.on_message(*text, {"main", "main", "app://localhost/index.html"},
                          [&](const std::string& script) { answers.push_back(script); });
    };
    const std::string literal = json(message).dump();  // a script string literal as well

    // Both scripts evaluate to the valid message followed by a NUL, one with text after it.
    // Neither may reach the handler or get an answer, which shows the bridge sees the text past
    // the first NUL.
    post(literal + " + '\\u0000tail'");
    post(literal + " + '\\u0000'");
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(answers.empty());

    // The same message without the NUL is handled and answered once, so the refusals above came
    // from the NUL alone.
    post(literal);  // the same message whole is served
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
