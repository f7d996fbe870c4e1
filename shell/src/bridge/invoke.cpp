/*
 * Gives each command call a one-time answer and reads string arguments out of a call's JSON
 * payload. Copies of a Responder share one Channel. The first call to answer sets the shared
 * answered flag, and later calls do nothing. If the Channel is destroyed before anyone answers,
 * its destructor sends the stored unanswered value as a failure. text_argument checks the payload
 * in a fixed order: bytes instead of JSON, not an object, key absent, value not a string. Each
 * failure becomes an "invalid args" error that names the key and the command.
 */
#include "shell/invoke.hpp"

#include <utility>

namespace shell {
namespace {

// What was found in place of a string, in the form the type message names it.
std::string describe_json_value(const nlohmann::json& value) {
    // Scalars carry their dumped value, so true reads "boolean true" and 3.5 reads "number 3.5".
    // Containers are named only by kind, and a discarded value falls out of the switch to the
    // final return.
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "boolean " + value.dump();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "number " + value.dump();
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::binary:
            return "binary data";
        case nlohmann::json::value_t::discarded:
            break;
    }
    return "a discarded value";
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " expected a value for key " + std::string(key) +
           " but the IPC call used a bytes payload";
}

std::string invalid_type_reason(const nlohmann::json& found) {
    return "invalid type: " + describe_json_value(found) + ", expected a string";
}

platform::Error invalid_args(std::string_view key, std::string_view command,
                             const std::string& reason) {
    return platform::fail("invalid args `" + std::string(key) + "` for command `" +
                          std::string(command) + "`: " + reason);
}

}  // namespace

Responder::Channel::Channel(Sink sink, nlohmann::json unanswered)
    : sink(std::move(sink)), unanswered(std::move(unanswered)) {}

// The sink gets the unanswered value only if no answer was given while the Channel lived; exchange
// ensures that an answer and this destructor never both send.
Responder::Channel::~Channel() {
    if (!answered.exchange(true) && sink)
        sink(false, unanswered);
}

Responder::Responder(Sink sink, nlohmann::json unanswered)
    : channel_(std::make_shared<Channel>(std::move(sink), std::move(unanswered))) {}

bool Responder::answered() const {
    return channel_->answered.load();
}

void Responder::answer(bool ok, const nlohmann::json& value) const {
    // exchange returns the old flag, so only the first caller sees false and reaches the sink,
    // even when copies answer from several threads.
    if (channel_->answered.exchange(true))
        return;
    if (channel_->sink)
        channel_->sink(ok, value);
}

// Returning false means declined. CommandBridge then rejects the call with "Command ... not
// found".
bool decline_every_call(CommandCall) {
    return false;
}

platform::Result<std::string> text_argument(const CommandCall& call, std::string_view key) {
    const std::string& command = call.message.command;
    const nlohmann::json* payload = std::get_if<nlohmann::json>(&call.message.payload);
    if (payload == nullptr)
        return invalid_args(key, command, bytes_payload_reason(command, key));
    // A payload that is JSON but not an object, such as an array or null, is reported as missing
    // the key.
    if (!payload->is_object())
        return invalid_args(key, command, missing_key_reason(command, key));
    auto found = payload->find(key);
    if (found == payload->end())
        return invalid_args(key, command, missing_key_reason(command, key));
    if (!found->is_string())
        return invalid_args(key, command, invalid_type_reason(*found));
    // A failure reads, for example, invalid args `path` for command `open`: invalid type: number
    // 3, expected a string.
    return found->get<std::string>();
}

}  // namespace shell
