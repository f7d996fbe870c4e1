// The timer thread hands each expired timer's task to the UI thread, earliest deadline first,
// and drops what has not expired when it stops.
#include "win32/timer_thread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "win32/message_loop.hpp"

namespace {

using namespace std::chrono_literals;
using shell::win32::MessageLoop;
using shell::win32::TimerThread;

TEST(TimerThread, ExpiredTimersRunOnTheUiThreadEarliestFirst) {
    MessageLoop loop;
    std::vector<char> order;
    auto never = std::make_shared<bool>(false);
    {
        TimerThread timers([&loop](TimerThread::Task task) { ASSERT_TRUE(loop.post(task)); });
        timers.after(1h, [never] { *never = true; });
        timers.after(50ms, [&] {
            order.push_back('b');
            EXPECT_EQ(GetCurrentThreadId(), loop.ui_thread());
            MessageLoop::quit(0);
        });
        timers.after(0ms, [&] {
            order.push_back('a');
            EXPECT_EQ(GetCurrentThreadId(), loop.ui_thread());
        });
        loop.run();
    }
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
    EXPECT_FALSE(*never);
    EXPECT_EQ(never.use_count(), 1);  // stopping dropped the timer that had not expired
}

}  // namespace
