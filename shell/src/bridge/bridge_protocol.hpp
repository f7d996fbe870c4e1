#pragma once
// The messages between the page's bridge and the shell.
//
// A call, posted by the page as JSON text:
//   {"id": <integer>, "key": <invoke key>, "cmd": <command name>,
//    "args": <any JSON> | "bytes": <Base64 text>, "headers"?: {<name>: <text>, …}}
// The answer, evaluated in the page as a call of the internals' settle function with the
// answer's JSON text as a string literal:
//   {"id": <integer>, "ok": <boolean>, "value": <any JSON> | "bytes": <Base64 text>}
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "shell/invoke.hpp"

namespace shell {

// Answer ids stay within the integers a page script can hold exactly.
inline constexpr std::uint64_t kLargestAnswerId = (std::uint64_t{1} << 53) - 1;
// Deeper messages are refused, so that no later copy or walk of a payload recurses without end.
inline constexpr int kLargestMessageDepth = 128;

struct CommandMessage {
    std::uint64_t id = 0;
    std::string key;
    std::string command;
    InvokePayload payload;
    std::map<std::string, std::string> headers;
};

struct MalformedMessage {
    std::optional<std::uint64_t> id;  // present when the message carried a usable answer id
    std::string reason;
};

using ParsedMessage = std::variant<CommandMessage, MalformedMessage>;

// Strict: a JSON object with exactly the fields above, each of its type.
[[nodiscard]] ParsedMessage parse_command_message(std::string_view text);

// The script that settles the page's call `id`. A binary value is sent as "bytes".
std::string answer_script(std::uint64_t id, bool ok, const nlohmann::json& value);

}  // namespace shell
