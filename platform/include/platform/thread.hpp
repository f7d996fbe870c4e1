#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/result.hpp"

namespace platform {

struct ThreadSettings {
    std::string name;  // Windows keeps it whole
    std::size_t stackSize = 0;
    // What a system that keeps at most 15 bytes (Linux) keeps instead; empty: the name, cut.
    std::string shortName = {};
};

// Runs the job on a new thread with the given name and stack size and waits for its end.
// Fails with the system error text when the thread cannot be created.
Result<void> run_on_thread_and_join(const ThreadSettings& settings, std::function<void()> job);

// Names the calling thread, the process's main thread, "main" where a thread's name is its own:
// on Windows its description. On Linux the main thread's name is the process's, by which tools
// find the program, so it stays.
void name_main_thread();

}  // namespace platform
