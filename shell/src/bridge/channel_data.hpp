#pragma once
// Data that native code holds for the page until the page fetches it with the channel-data
// command, once, by the id it was given.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "bridge/command_groups.hpp"
#include "shell/invoke.hpp"

namespace shell {

class ChannelDataStore {
  public:
    // Keeps the data and returns the id under which the page fetches it.
    [[nodiscard]] std::uint64_t put(InvokePayload data);
    // Hands the data over and forgets it.
    [[nodiscard]] std::optional<InvokePayload> take(std::uint64_t id);
    [[nodiscard]] std::size_t pending() const;

  private:
    mutable std::mutex mutex_;  // native code may put from any thread
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, InvokePayload> pending_;
};

// The channel-data group. Its fetch takes {"id": <number>} and answers the data: a JSON value
// as it is, bytes as a binary value.
[[nodiscard]] CommandGroup channel_data_group(ChannelDataStore& store);

}  // namespace shell
