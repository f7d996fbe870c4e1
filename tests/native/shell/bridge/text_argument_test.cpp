/*
 * Checks three helpers that command handlers use on a call. text_argument pulls a string out of
 * the call's JSON payload under a key, and on failure returns an error naming the key, the command
 * and the reason: a missing key, a value of another JSON type, or a bytes payload. Responder wraps
 * the sink that carries a call's answer; its copies share one state, so only the first answer
 * reaches the sink, and when the last copy goes unanswered it rejects with its fallback text.
 * decline_every_call returns false and leaves the call unanswered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "shell/invoke.hpp"

namespace {

using nlohmann::json;

// Builds a call whose message carries "main", the command and the payload, with a responder whose
// sink ignores every answer, including the fallback rejection sent when the call is dropped; the
// empty braces value-initialise the remaining fields.
shell::CommandCall make_call(std::string command, shell::InvokePayload payload) {
    return shell::CommandCall{
        shell::InvokeMessage{"main", std::move(command), std::move(payload), {}},
        shell::Responder([](bool, const nlohmann::json&) {}, "unanswered"),
        {}};
}

// The string comes back unchanged, spaces, newline and non-ASCII letter included, and keys other
// than the one asked for are ignored.
TEST(TextArgument, TakesTheStringUnderTheKey) {
    auto call = make_call("vpn_status", nlohmann::json{{"name", "vel taro\n\u00e9"}, {"other", 1}});
    auto name = shell::text_argument(call, "name");
    ASSERT_TRUE(name.ok()) << name.error_text();
    EXPECT_EQ(name.value(), "vel taro\n\u00e9");
}

TEST(TextArgument, TakesAnEmptyString) {
    auto call = make_call("vpn_status", nlohmann::json{{"name", ""}});
    auto name = shell::text_argument(call, "name");
    ASSERT_TRUE(name.ok()) << name.error_text();
    EXPECT_EQ(name.value(), "");
}

struct FailingCase {
    const char* label;
    shell::InvokePayload payload;
    const char* expected;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is printed by its label
// rather than as the raw bytes of the struct.
void PrintTo(const FailingCase& c, std::ostream* out) {
    *out << c.label;
}

class TextArgumentFailure : public testing::TestWithParam<FailingCase> {};

TEST_P(TextArgumentFailure, NamesKeyCommandAndReason) {
    auto call = make_call("connect_vpn", GetParam().payload);
    auto value = shell::text_argument(call, "name");
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error_text(), GetParam().expected);
}

// Every payload without an exact "name" key gets this text: non-object payloads and a key
// differing only in letter case count as missing, not as a type error.
const char kMissing[] =
    "invalid args `name` for command `connect_vpn`: command connect_vpn missing required key name";

// Instance names come from the labels, so each label may use only letters, digits and underscores.
// Wrong types name the JSON type and, for scalars, the value; a bytes payload, even an empty one,
// has its own message.
INSTANTIATE_TEST_SUITE_P(
    Reasons, TextArgumentFailure,
    testing::Values(
        FailingCase{"absent", nlohmann::json{{"config", "x"}}, kMissing},
        FailingCase{"empty_object", nlohmann::json::object(), kMissing},
        FailingCase{"array_payload", nlohmann::json::array({"name"}), kMissing},
        FailingCase{"string_payload", nlohmann::json("name"), kMissing},
        FailingCase{"null_payload", nlohmann::json(nullptr), kMissing},
        FailingCase{"key_differs_in_case", nlohmann::json{{"Name", "veltaro"}}, kMissing},
        FailingCase{"integer", nlohmann::json{{"name", 5}},
                    "invalid args `name` for command `connect_vpn`: invalid type: number 5, "
                    "expected a string"},
        FailingCase{"negative", nlohmann::json{{"name", -3}},
                    "invalid args `name` for command `connect_vpn`: invalid type: number -3, "
                    "expected a string"},
        FailingCase{"float", nlohmann::json{{"name", 1.5}},
                    "invalid args `name` for command `connect_vpn`: invalid type: number 1.5, "
                    "expected a string"},
        FailingCase{"boolean", nlohmann::json{{"name", true}},
                    "invalid args `name` for command `connect_vpn`: invalid type: boolean true, "
                    "expected a string"},
        FailingCase{"null", nlohmann::json{{"name", nullptr}},
                    "invalid args `name` for command `connect_vpn`: invalid type: null, "
                    "expected a string"},
        FailingCase{"array", nlohmann::json{{"name", nlohmann::json::array({"veltaro"})}},
                    "invalid args `name` for command `connect_vpn`: invalid type: an array, "
                    "expected a string"},
        FailingCase{"object", nlohmann::json{{"name", nlohmann::json{{"value", "veltaro"}}}},
                    "invalid args `name` for command `connect_vpn`: invalid type: an object, "
                    "expected a string"},
        FailingCase{"bytes", std::vector<std::uint8_t>{'v', 'e', 'l'},
                    "invalid args `name` for command `connect_vpn`: command connect_vpn expected "
                    "a value for key name but the IPC call used a bytes payload"},
        FailingCase{"empty_bytes", std::vector<std::uint8_t>{},
                    "invalid args `name` for command `connect_vpn`: command connect_vpn expected "
                    "a value for key name but the IPC call used a bytes payload"}),
    [](const auto& info) { return std::string(info.param.label); });

// The copy's rejection is the only answer delivered; the later resolves on either copy are
// ignored, and the original sees answered() turn true, so the answered state is shared rather than
// held per copy.
TEST(Responder, AnswersOnceAcrossCopies) {
    std::vector<std::pair<bool, nlohmann::json>> answers;
    shell::Responder responder(
        [&](bool ok, const nlohmann::json& value) { answers.emplace_back(ok, value); },
        "unanswered");
    shell::Responder copy = responder;
    EXPECT_FALSE(responder.answered());
    copy.reject("first");
    responder.resolve(nullptr);
    copy.resolve("third");
    EXPECT_TRUE(responder.answered());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_EQ(answers[0].second, nlohmann::json("first"));
}

// With no sink the answer goes nowhere, but the responder still records it as given.
TEST(Responder, WithoutSinkStillCountsAsAnswered) {
    shell::Responder responder(nullptr, "unanswered");
    responder.resolve(nullptr);
    EXPECT_TRUE(responder.answered());
}

// std::optional with in_place lets the test end each copy's life at a chosen moment: dropping the
// first while the second lives sends nothing, and dropping the second sends one rejection with the
// fallback text.
TEST(Responder, TheLastCopyToGoUnansweredRejectsTheCall) {
    std::vector<std::pair<bool, nlohmann::json>> answers;
    auto record = [&](bool ok, const nlohmann::json& value) { answers.emplace_back(ok, value); };
    {
        std::optional<shell::Responder> first(std::in_place, record, "never answered");
        std::optional<shell::Responder> second = first;
        first.reset();
        EXPECT_TRUE(answers.empty()) << "a copy is still held";
        second.reset();
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_EQ(answers[0].second, "never answered");

    // An answer given before the copies go stands alone.
    answers.clear();
    { shell::Responder(record, "never answered").resolve("done"); }
    // The temporary resolved before it was destroyed, so only its resolve arrived and no fallback
    // rejection followed.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].first);
    EXPECT_EQ(answers[0].second, "done");
}

// Fifty rounds of eight threads, each holding its own copy; four resolve and four only drop
// theirs, while the original ends at the closing brace, possibly before any thread runs. Whatever
// the interleaving, the sink must run exactly once, and the counter is atomic because it may run
// on any of these threads.
TEST(Responder, CopiesOnManyThreadsAnswerOnce) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> answers = 0;
        std::vector<std::thread> threads;
        {
            shell::Responder responder([&](bool, const nlohmann::json&) { ++answers; },
                                       "unanswered");
            for (int i = 0; i < 8; ++i) {
                threads.emplace_back([copy = responder, i] {
                    if (i % 2 == 0)
                        copy.resolve(i);
                    // The odd ones only drop their copy.
                });
            }
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(answers.load(), 1) << "round " << round;
    }
}

// kept holds a copy so destroying the moved call does not drop the last copy; otherwise the
// fallback rejection would set answered and hide whether decline_every_call itself answered.
TEST(DeclineEveryCall, DeclinesWithoutAnswering) {
    bool answered = false;
    shell::CommandCall call{
        shell::InvokeMessage{"main", "connect_vpn", nlohmann::json::object(), {}},
        shell::Responder([&](bool, const nlohmann::json&) { answered = true; }, "unanswered"),
        {}};
    shell::Responder kept = call.responder;
    EXPECT_FALSE(shell::decline_every_call(std::move(call)));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(kept.answered());
}

}  // namespace
