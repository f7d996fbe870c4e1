/*
 * Checks platform::current_thread_name on the main thread and inside a thread started by
 * run_on_thread_and_join. That call waits for the lambda, so `seen` is set by the time the call
 * returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace {

TEST(ThreadName, TheMainThreadIsMainWhateverTheProgramIsCalled) {
    EXPECT_EQ(platform::current_thread_name(), "main");
}

TEST(ThreadName, AnotherThreadHasTheNameItWasGiven) {
    std::string seen;
    auto ran = platform::run_on_thread_and_join({"reporter", 1 << 20},
                                                [&] { seen = platform::current_thread_name(); });
    ASSERT_TRUE(ran.ok()) << ran.error_text();
    EXPECT_EQ(seen, "reporter");
}

}  // namespace
