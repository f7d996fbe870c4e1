#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace {

// Linux keeps 15 bytes of a thread's name: the short form when there is one, else the name cut.
TEST(PosixThread, KeepsTheShortFormOrTheNameCut) {
    struct Case {
        platform::ThreadSettings settings;
        std::string seen;
    };
    const std::string long_name = "veltaro-thread-name-of-32-chars!";
    const std::vector<Case> cases = {
        {{long_name, 1 << 20, ""}, "veltaro-thread-"},
        {{long_name, 1 << 20, "short"}, "short"},
        {{"reporter", 1 << 20, ""}, "reporter"},
    };
    for (const Case& c : cases) {
        std::string seen;
        auto ran = platform::run_on_thread_and_join(
            c.settings, [&] { seen = platform::current_thread_name(); });
        ASSERT_TRUE(ran.ok()) << ran.error_text();
        EXPECT_EQ(seen, c.seen) << c.settings.name << " / " << c.settings.shortName;
    }
}

}  // namespace
