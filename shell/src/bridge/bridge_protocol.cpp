/*
 * Reads one command call that the page posted as JSON text, and writes the script that settles a
 * call in the page. parse_command_message checks the text strictly and in a fixed order: NUL
 * characters, JSON syntax with a nesting limit, object shape, answer id, unknown fields, key and
 * command, exactly one of args or bytes, then the optional text headers. Before the id is read, a
 * refusal carries no id and the page cannot be answered. After it, every refusal carries the id,
 * so the caller can still reject that call. answer_script goes the other way, turning an outcome
 * into a call of the internals' settle function.
 */
#include "bridge/bridge_protocol.hpp"

#include <array>
#include <utility>

#include "bridge/page_scripts.hpp"
#include "encoding/base64.hpp"
#include "encoding/script_literal.hpp"

namespace shell {
namespace {

constexpr std::string_view kIdField = "id";
constexpr std::string_view kKeyField = "key";
constexpr std::string_view kCommandField = "cmd";
constexpr std::string_view kArgsField = "args";
constexpr std::string_view kBytesField = "bytes";
constexpr std::string_view kHeadersField = "headers";
constexpr std::string_view kOkField = "ok";
constexpr std::string_view kValueField = "value";

// These are the only field names a call may carry; any other name refuses the whole message.
constexpr std::array kCallFields = {kIdField,   kKeyField,   kCommandField,
                                    kArgsField, kBytesField, kHeadersField};

// Only an unsigned JSON integer no larger than kLargestAnswerId is taken. A negative, fractional,
// text or missing id gives nothing, and such a message goes unanswered.
std::optional<std::uint64_t> answer_id(const nlohmann::json& message) {
    auto found = message.find(kIdField);
    if (found == message.end() || !found->is_number_unsigned())
        return std::nullopt;
    std::uint64_t id = found->get<std::uint64_t>();
    if (id > kLargestAnswerId)
        return std::nullopt;
    return id;
}

bool is_call_field(const std::string& name) {
    for (std::string_view field : kCallFields) {
        if (name == field)
            return true;
    }
    return false;
}

// Returns the field only when it is present and is a string, so that a missing field and a field
// of the wrong type are refused alike. The pointer is valid only while `message` lives.
const nlohmann::json* text_field(const nlohmann::json& message, std::string_view name) {
    auto found = message.find(name);
    return found != message.end() && found->is_string() ? &*found : nullptr;
}

std::string field_reason(std::string_view name, std::string_view what) {
    return "the field `" + std::string(name) + "` " + std::string(what);
}

}  // namespace

ParsedMessage parse_command_message(std::string_view text) {
    // JSON never holds a raw NUL, and the reader would take one between tokens for the end of
    // the text, so that a message with anything after it would pass.
    if (text.find('\0') != std::string_view::npos)
        return MalformedMessage{std::nullopt, "the message is not JSON: it holds a NUL character"};
    // Returning false at an object or array start at or past kLargestMessageDepth makes the reader
    // skip that value, so the parse can still succeed. The flag records the cut, and it is tested
    // only after the id is read, so that a message nested too deeply is still answered.
    bool too_deep = false;
    nlohmann::json::parser_callback_t limit_depth =
        [&too_deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            bool opens = event == nlohmann::json::parse_event_t::object_start ||
                         event == nlohmann::json::parse_event_t::array_start;
            if (opens && depth >= kLargestMessageDepth) {
                too_deep = true;
                return false;
            }
            return true;
        };
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
    nlohmann::json message = nlohmann::json::parse(text.begin(), text.end(), limit_depth, false);
    if (message.is_discarded())
        return MalformedMessage{std::nullopt, "the message is not JSON"};
    if (!message.is_object())
        return MalformedMessage{std::nullopt, "the message is not an object"};

    std::optional<std::uint64_t> id = answer_id(message);
    if (!id)
        return MalformedMessage{std::nullopt, field_reason(kIdField, "is not a valid id")};
    auto malformed = [&](std::string reason) { return MalformedMessage{id, std::move(reason)}; };
    if (too_deep)
        return malformed("the message nests too deeply");
    // Unknown fields are refused before key and command are looked at, so they are the reason
    // reported first.
    for (const auto& [name, value] : message.items()) {
        if (!is_call_field(name))
            return malformed("the message has an unknown field `" + name + "`");
    }

    const nlohmann::json* key = text_field(message, kKeyField);
    if (key == nullptr)
        return malformed(field_reason(kKeyField, "is missing or not text"));
    const nlohmann::json* command = text_field(message, kCommandField);
    if (command == nullptr)
        return malformed(field_reason(kCommandField, "is missing or not text"));

    CommandMessage call;
    call.id = *id;
    call.key = key->get<std::string>();
    call.command = command->get<std::string>();

    // Presence is tested with contains, so `"args": null` counts as args and the call's payload is
    // a JSON null.
    bool has_args = message.contains(kArgsField);
    bool has_bytes = message.contains(kBytesField);
    if (has_args == has_bytes)
        return malformed("the message needs exactly one of `args` and `bytes`");
    if (has_args) {
        call.payload = std::move(message[std::string(kArgsField)]);
    } else {
        // A `bytes` field that is not a string leaves `bytes` empty and gets the same refusal as
        // text that is not Base64.
        const nlohmann::json* encoded = text_field(message, kBytesField);
        std::optional<std::vector<std::uint8_t>> bytes;
        if (encoded != nullptr)
            bytes = base64_decode(encoded->get_ref<const std::string&>());
        if (!bytes)
            return malformed(field_reason(kBytesField, "is not Base64 text"));
        call.payload = std::move(*bytes);
    }

    if (auto headers = message.find(kHeadersField); headers != message.end()) {
        if (!headers->is_object())
            return malformed(field_reason(kHeadersField, "is not an object"));
        for (const auto& [name, value] : headers->items()) {
            if (!value.is_string()) {
                return malformed("the header `" + name + "` is not text");
            }
            call.headers.emplace(name, value.get<std::string>());
        }
    }
    return call;
}

// A binary value goes out Base64-encoded under "bytes"; anything else goes under "value". For
// example, id 7, ok true and value 3 dump as {"id":7,"ok":true,"value":3}.
std::string answer_script(std::uint64_t id, bool ok, const nlohmann::json& value) {
    nlohmann::json answer = nlohmann::json::object();
    answer[std::string(kIdField)] = id;
    answer[std::string(kOkField)] = ok;
    if (value.is_binary()) {
        answer[std::string(kBytesField)] = base64_encode(value.get_binary());
    } else {
        answer[std::string(kValueField)] = value;
    }
    // Texts from commands may hold bytes that are not UTF-8; they must not stop the answer.
    std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The answer's JSON enters the script only as a string literal built by script_string_literal,
    // never as bare code.
    return "window." + std::string(kInternalsGlobal) + ".settle(" + script_string_literal(text) +
           ");";
}

}  // namespace shell
