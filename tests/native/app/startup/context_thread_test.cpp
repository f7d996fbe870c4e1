/*
 * Checks the thread-name constants and how create_app_context handles a builder that throws. The
 * builder runs on the context thread; when it throws, the process ends with exit code 101 after
 * three lines of report: the thread's name and where it stopped, then the exception's text or a
 * line for an unknown type, then a closing line. These cases are death tests, so each runs in a
 * child process.
 */
#include "startup/context_thread.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ContextThread, NameSaysWhatItDoesInThirtyTwoCharacters) {
    // The full name is exactly 32 characters; the short one fits the 15 characters a Linux thread
    // name can hold before its terminating zero.
    EXPECT_EQ(veltaro::kContextThreadName.size(), 32u);
    EXPECT_LE(veltaro::kContextThreadShortName.size(), 15u);
}

TEST(ContextThreadDeathTest, FailedBuildReportsAndExitsWith101) {
    // The threadsafe style runs the death test in a fresh process, which a test that starts a
    // thread needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(veltaro::create_app_context(
                    [](veltaro::AssetStore) -> shell::AppContext {
                        // A std::exception's own text becomes the report's second line.
                        throw std::runtime_error("version text does not parse");
                    },
                    {}),
                testing::ExitedWithCode(101),
                "thread 'generated-context-creator-thread' stopped at .*\n"
                "version text does not parse\n"
                "the generated context failed while it was being created\n");
}

// Whatever a builder throws, the thread reports it and the process ends with 101, never by
// std::terminate.
TEST(ContextThreadDeathTest, AFailureOfAnyOtherTypeAlsoReportsAndExitsWith101) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A type not derived from std::exception has no text to give, so the report says the type is
    // unknown instead.
    struct NotAnException {};
    const std::vector<std::function<void()>> throwers = {
        [] { throw 42; },
        [] { throw NotAnException{}; },
        [] { throw std::string("a plain text"); },
    };
    for (const auto& thrower : throwers) {
        // Each thrower gets its own death test, so one passing case cannot hide another.
        EXPECT_EXIT(veltaro::create_app_context(
                        [&](veltaro::AssetStore) -> shell::AppContext {
                            thrower();
                            // This return only gives the lambda its AppContext type, since thrower
                            // always throws first.
                            return {};
                        },
                        {}),
                    testing::ExitedWithCode(101),
                    "thread 'generated-context-creator-thread' stopped at .*\n"
                    "the context builder failed with an exception of an unknown type\n"
                    "the generated context failed while it was being created\n");
    }
}

}  // namespace
