#include <gmock/gmock.h>

#include <optional>

#include "standin_fixture.hpp"
#include "tunnel/handle_invoke.hpp"

namespace {

using nlohmann::json;
using testing::IsEmpty;

// One recorded answer: whether the call resolved or was rejected, with its JSON value.
struct Answer {
    bool ok;
    nlohmann::json value;
};

class HandleInvoke : public standin::StandinTest {
  protected:
    // Runs one call through the handler; returns whether it was handled. The fixture keeps a
    // copy of the call's responder, as the shell does, so that only the handler's own answers
    // are recorded.
    bool invoke(std::string command, shell::InvokePayload payload) {
        shell::CommandCall call{
            shell::InvokeMessage{"main", std::move(command), std::move(payload), {}},
            shell::Responder(
                [this](bool ok, const nlohmann::json& value) {
                    answers_.push_back({ok, value});
                },
                "the handler gave no answer"),
            {}};
        // Copied before the move on the next line, because after the move the call's own responder
        // can no longer be relied on.
        keptResponder_ = call.responder;
        return veltaro::handle_invoke(std::move(call));
    }
    // The one answer of the call, failing the test when there was not exactly one.
    Answer only_answer() {
        // EXPECT rather than ASSERT, so the test goes on. With several answers the last one is
        // returned.
        EXPECT_EQ(answers_.size(), 1u);
        // The fallback keeps back() from being called on an empty vector.
        return answers_.empty() ? Answer{false, nlohmann::json("<no answer>")} : answers_.back();
    }

    std::vector<Answer> answers_;
    std::optional<shell::Responder> keptResponder_;
};

class UnknownNames : public HandleInvoke, public testing::WithParamInterface<std::string> {};

TEST_P(UnknownNames, AreDeclinedWithoutAnAnswer) {
    // The payload is valid for every command, so a decline can only come from the name.
    EXPECT_FALSE(invoke(GetParam(), nlohmann::json{{"name", "veltaro"}, {"config", "x"}}));
    EXPECT_THAT(answers_, IsEmpty());
    EXPECT_THAT(calls(), IsEmpty());
}

// Near misses of real names: added spaces, other case, one letter short or long, a trailing
// newline, the name plus a NUL byte (11 characters), empty, a hyphen, a prefix, and "disconnect"
// without its suffix.
INSTANTIATE_TEST_SUITE_P(Names, UnknownNames,
                         testing::Values("vpn_status ", " vpn_status", "VPN_STATUS", "Vpn_status",
                                         "vpn_statu", "vpn_statuss", "connect_vpn\n",
                                         std::string("vpn_status\0", 11), "", "connect-vpn",
                                         "plugin:vpn_status", "disconnect"));

// With an empty object, config is reported first. With config alone, name is reported next.
TEST_F(HandleInvoke, TakesArgumentsInOrderAndStopsAtTheFirstFailure) {
    ASSERT_TRUE(invoke("connect_vpn", nlohmann::json::object()));
    EXPECT_EQ(only_answer().value,
              "invalid args `config` for command `connect_vpn`: command connect_vpn missing "
              "required key config");
    // Cleared so that only_answer sees the second call's answer alone.
    answers_.clear();
    ASSERT_TRUE(invoke("connect_vpn", nlohmann::json{{"config", "x"}}));
    Answer answer = only_answer();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value,
              "invalid args `name` for command `connect_vpn`: command connect_vpn missing "
              "required key name");
    // No Veltaro folder and no tool run: the arguments are checked before any file work.
    EXPECT_FALSE(scratch::fs::exists(appData_ + "/Veltaro"));
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(HandleInvoke, AWrongTypeIsAnsweredAndStartsNoTool) {
    // The message names the value found and the type expected.
    ASSERT_TRUE(invoke("vpn_status", nlohmann::json{{"name", 42}}));
    Answer answer = only_answer();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value,
              "invalid args `name` for command `vpn_status`: invalid type: number 42, expected a "
              "string");
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(HandleInvoke, ABytesPayloadIsAnsweredAndStartsNoTool) {
    ASSERT_TRUE(invoke("disconnect_vpn", std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(only_answer().value,
              "invalid args `name` for command `disconnect_vpn`: command disconnect_vpn expected "
              "a value for key name but the IPC call used a bytes payload");
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(HandleInvoke, SuccessesResolveWithNullOrTheStatusWord) {
    // Keys the commands do not take are added to both payloads, to show they are ignored.
    const nlohmann::json extra{{"unused", true}, {"name2", "x"}};
    nlohmann::json connect{{"config", "[Interface]\n"}, {"name", "veltaro"}};
    connect.update(extra);
    nlohmann::json by_name{{"name", "veltaro"}};
    by_name.update(extra);

    struct Step {
        const char* command;
        nlohmann::json arguments;
        nlohmann::json expected;
    };
    const Step steps[] = {
        {"vpn_status", by_name, "disconnected"}, {"connect_vpn", connect, nullptr},
        {"vpn_status", by_name, "connected"},    {"disconnect_vpn", by_name, nullptr},
        {"vpn_status", by_name, "disconnected"},
    };
    for (const auto& step : steps) {
        answers_.clear();
        ASSERT_TRUE(invoke(step.command, step.arguments)) << step.command;
        Answer answer = only_answer();
        EXPECT_TRUE(answer.ok) << step.command << ": " << answer.value.dump();
        EXPECT_EQ(answer.value, step.expected) << step.command;
    }
    // Five steps, each one tool run.
    EXPECT_EQ(calls().size(), 5u);
}

TEST_F(HandleInvoke, ACommandFailureRejectsWithItsText) {
    // APPDATA is unset only for this scope. connect_vpn's failure text becomes the rejected value
    // unchanged.
    scratch::ScopedEnv no_app_data("APPDATA", std::nullopt);
    ASSERT_TRUE(invoke("connect_vpn", nlohmann::json{{"config", "x"}, {"name", "veltaro"}}));
    Answer answer = only_answer();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "APPDATA not set");
}

TEST_F(HandleInvoke, ErrorTextsStayJsonStringsWhateverTheyHold) {
    // The refusal of this name holds quotes and a backslash.
    ASSERT_TRUE(
        invoke("connect_vpn", nlohmann::json{{"config", "x"}, {"name", "\"quoted\" <b>&amp;"}}));
    Answer answer = only_answer();
    EXPECT_FALSE(answer.ok);
    // A JSON string, not text spliced into JSON, so the refusal's quotes and backslash arrive as
    // they are.
    ASSERT_TRUE(answer.value.is_string());
    EXPECT_EQ(answer.value, "Invalid tunnel name: it must not contain \"\\\", \"/\" or \":\".");
    EXPECT_THAT(calls(), IsEmpty());
}

}  // namespace
