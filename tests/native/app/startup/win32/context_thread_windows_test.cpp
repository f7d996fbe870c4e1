/*
 * Checks on Windows that the builder runs on a thread carrying the whole context-thread name and a
 * stack that may grow to at least kContextThreadStackSize, and that create_app_context returns the
 * builder's result.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/fatal.hpp"
#include "startup/context_thread.hpp"

namespace {

TEST(WindowsContextThread, BuildsOnAThreadWithTheWholeNameAndItsOwnStack) {
    std::string thread_name;
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    auto context = veltaro::create_app_context(
        [&](veltaro::AssetStore) {
            thread_name = platform::current_thread_name();
            // The stack's reserved range, what it may grow to.
            GetCurrentThreadStackLimits(&low, &high);
            shell::AppContext built;
            built.configuration.displayName = "built";
            return built;
        },
        {});
    EXPECT_EQ(context.configuration.displayName, "built");
    EXPECT_EQ(thread_name, veltaro::kContextThreadName);
    // high minus low is the size of the stack's reserved range.
    EXPECT_GE(high - low, veltaro::kContextThreadStackSize);
}

}  // namespace
