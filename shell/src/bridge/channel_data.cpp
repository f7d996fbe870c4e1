/*
 * Holds payloads from native code under growing ids until the page fetches each one once, and
 * serves that fetch as a built-in command group. put and take share one map guarded by a mutex, so
 * native code may put from any thread while the fetch takes on the dispatching thread. The group's
 * handler reads {"id": n} from the call, takes the entry and resolves with it, or rejects when the
 * id is missing or unknown. After a fetch succeeds, the same id is unknown.
 */
#include "bridge/channel_data.hpp"

#include <utility>

#include "bridge/page_scripts.hpp"

namespace shell {
namespace {

constexpr std::string_view kIdKey = "id";

std::string missing_id_text() {
    return std::string(kChannelDataCommand) + " needs a non-negative integer `" +
           std::string(kIdKey) + "`";
}

std::string unknown_id_text(std::uint64_t id) {
    return "no channel data with id " + std::to_string(id);
}

// Only a JSON object payload with an unsigned integer `id` counts; a byte payload, or a negative
// or fractional id, gives nothing.
std::optional<std::uint64_t> requested_id(const CommandCall& call) {
    const nlohmann::json* payload = std::get_if<nlohmann::json>(&call.message.payload);
    if (payload == nullptr || !payload->is_object())
        return std::nullopt;
    auto found = payload->find(kIdKey);
    if (found == payload->end() || !found->is_number_unsigned())
        return std::nullopt;
    return found->get<std::uint64_t>();
}

// Bytes become a JSON binary value, which answer_script sends as Base64 "bytes"; a JSON payload is
// answered as it is.
nlohmann::json as_answer(InvokePayload data) {
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&data)) {
        return nlohmann::json::binary(std::move(*bytes));
    }
    return std::get<nlohmann::json>(std::move(data));
}

}  // namespace

// Ids start at 1 and only grow, so an id that was taken is not handed out again.
std::uint64_t ChannelDataStore::put(InvokePayload data) {
    std::lock_guard lock(mutex_);
    std::uint64_t id = nextId_++;
    pending_.emplace(id, std::move(data));
    return id;
}

// The entry is moved out and erased under the lock, so a second take of the same id returns
// nothing.
std::optional<InvokePayload> ChannelDataStore::take(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    auto found = pending_.find(id);
    if (found == pending_.end())
        return std::nullopt;
    InvokePayload data = std::move(found->second);
    pending_.erase(found);
    return data;
}

std::size_t ChannelDataStore::pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

// The handler holds the store by reference, so the store must outlive the group.
CommandGroup channel_data_group(ChannelDataStore& store) {
    std::optional<PluginCommandName> name = split_plugin_command(kChannelDataCommand);
    std::string fetch(name->command);
    return CommandGroup{std::string(name->group),
                        [&store, fetch](std::string_view command, CommandCall call) {
                            // Any other command of this group is declined, so the bridge answers
                            // it as not found. Every path below answers the call and returns true.
                            if (command != fetch)
                                return false;
                            std::optional<std::uint64_t> id = requested_id(call);
                            if (!id) {
                                call.responder.reject(missing_id_text());
                                return true;
                            }
                            std::optional<InvokePayload> data = store.take(*id);
                            if (!data) {
                                call.responder.reject(unknown_id_text(*id));
                                return true;
                            }
                            call.responder.resolve(as_answer(std::move(*data)));
                            return true;
                        }};
}

}  // namespace shell
