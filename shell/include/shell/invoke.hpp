#pragma once
// One command call from the page, its answer channel, and the program's handler for it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace shell {

// A JSON value, or raw bytes when the page sent an ArrayBuffer or a typed array.
using InvokePayload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

struct InvokeMessage {
    std::string webviewLabel;
    std::string command;
    InvokePayload payload;
    std::map<std::string, std::string> headers;
};

// The one-shot answer channel back to the page call. Copies share one channel and may live on
// different threads: whichever answers first answers; later answers are dropped. When the last
// copy goes without an answer, the channel rejects the call with `unanswered`, so that no page
// call waits for ever. The sink runs on the thread that answers, or that drops the last copy.
class Responder {
  public:
    using Sink = std::function<void(bool ok, const nlohmann::json& value)>;

    Responder(Sink sink, nlohmann::json unanswered);

    void resolve(const nlohmann::json& value) const { answer(true, value); }
    void reject(const nlohmann::json& value) const { answer(false, value); }
    bool answered() const;

  private:
    void answer(bool ok, const nlohmann::json& value) const;

    struct Channel {
        Channel(Sink sink, nlohmann::json unanswered);
        Channel(const Channel&) = delete;
        Channel& operator=(const Channel&) = delete;
        ~Channel();

        Sink sink;
        nlohmann::json unanswered;
        std::atomic<bool> answered = false;
    };
    std::shared_ptr<Channel> channel_;
};

struct ResolvedPermission {
    std::string identifier;
};

struct CommandCall {
    InvokeMessage message;
    Responder responder;
    std::vector<ResolvedPermission> acl;
};

// Called with every command that is not built in; answers whether it knew the name.
using InvokeHandler = std::function<bool(CommandCall call)>;

// The shell's default handler: declines every call.
bool decline_every_call(CommandCall call);

// Takes the argument `key` of the call as text. The error text is
// "invalid args `KEY` for command `COMMAND`: REASON".
platform::Result<std::string> text_argument(const CommandCall& call, std::string_view key);

}  // namespace shell
