/*
 * Checks on POSIX that create_app_context runs the builder on its own thread, with the short
 * thread name and a stack of at least kContextThreadStackSize, and hands back what the builder
 * returned. The builder reads its name and stack size from inside that thread.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "platform/unique_handle.hpp"
#include "startup/context_thread.hpp"

namespace {

// Destroys the attributes that pthread_getattr_np filled in.
using AttributesOwner = platform::UniqueHandle<pthread_attr_t*, pthread_attr_destroy>;

TEST(PosixContextThread, BuildsOnAThreadWithTheShortNameAndItsOwnStack) {
    std::string thread_name;
    std::size_t stack_size = 0;
    auto context = veltaro::create_app_context(
        [&](veltaro::AssetStore) {
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            thread_name = name;
            pthread_attr_t attributes;
            // The attributes exist only when the call succeeds, so only then are they owned and
            // destroyed.
            if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
                const AttributesOwner owner(&attributes);
                pthread_attr_getstacksize(owner.get(), &stack_size);
            }
            shell::AppContext built;
            built.configuration.displayName = "built";
            return built;
        },
        {});
    EXPECT_EQ(context.configuration.displayName, "built");
    EXPECT_EQ(thread_name, veltaro::kContextThreadShortName);
    // If the attributes could not be read, stack_size stays 0 and this check fails.
    EXPECT_GE(stack_size, veltaro::kContextThreadStackSize);
}

}  // namespace
