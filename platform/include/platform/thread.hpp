#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/result.hpp"

namespace platform {

struct ThreadSettings {
    std::string systemName;  // what the system keeps (Linux: at most 15 bytes)
    std::size_t stackSize = 0;
};

// Runs the job on a new thread with the given system name and stack size and waits for its end.
// Fails with the system error text when the thread cannot be created.
Result<void> run_on_thread_and_join(const ThreadSettings& settings, std::function<void()> job);

}  // namespace platform
