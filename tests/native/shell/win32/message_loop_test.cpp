// The event loop runs what other threads hand it on the UI thread, in order, and only while
// it lives.
#include "win32/message_loop.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using shell::win32::MessageLoop;

TEST(MessageLoop, RunsTasksFromOtherThreadsOnTheUiThreadInOrder) {
    MessageLoop loop;
    ASSERT_TRUE(loop.ready());
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(loop.post([&, i] {
                order.push_back(i);
                threads.push_back(GetCurrentThreadId());
            }));
        }
        ASSERT_TRUE(loop.post([] { MessageLoop::quit(0); }));
    });
    EXPECT_EQ(loop.run(), 0);
    poster.join();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], loop.ui_thread());
    }
}

TEST(MessageLoop, WhatATaskThrowsLeavesTheLoop) {
    MessageLoop loop;
    ASSERT_TRUE(loop.post([] { throw std::runtime_error("set-up failed"); }));
    EXPECT_THROW(loop.run(), std::runtime_error);
}

TEST(MessageLoop, TasksLeftWhenTheLoopGoesAreDroppedUnrun) {
    auto held = std::make_shared<int>(0);
    bool ran = false;
    {
        MessageLoop loop;
        ASSERT_TRUE(loop.post([held, &ran] { ran = true; }));
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1);  // the dropped task let go of what it held
}

TEST(MessageLoop, TasksReachTheLoopWhileAModalLoopRuns) {
    // A dialog or a window's move loop dispatches the messages itself.
    MessageLoop loop;
    bool ran = false;
    ASSERT_TRUE(loop.post([&] {
        ASSERT_TRUE(loop.post([&] {
            ran = true;
            PostQuitMessage(7);  // ends the inner loop below
        }));
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        MessageLoop::quit(0);
    }));
    EXPECT_EQ(loop.run(), 0);
    EXPECT_TRUE(ran);
}

}  // namespace
