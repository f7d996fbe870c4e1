// Tasks given from any thread run on the thread that turns the default main context, in order.
#include "gtk/ui_thread.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The giver thread posts every task and is joined before the loop turns, so none can have run yet.
// Iterating the default main context here then runs them on this thread, in posting order.
TEST(UiThread, TasksFromAnotherThreadRunInOrderOnTheLoopsThread) {
    constexpr int kTasks = 100;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread giver([&] {
        for (int i = 0; i < kTasks; ++i) {
            shell::gtk::run_on_ui_thread([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    giver.join();
    EXPECT_TRUE(order.empty()) << "a task ran before the loop turned";

    while (order.size() < kTasks) g_main_context_iteration(nullptr, TRUE);
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(order[i], i);
    for (std::thread::id thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

// Even on the loop's own thread, run_on_ui_thread queues the task rather than running it inside
// the call.
TEST(UiThread, ATaskGivenOnTheLoopsThreadWaitsForTheNextTurn) {
    bool ran = false;
    shell::gtk::run_on_ui_thread([&] { ran = true; });
    EXPECT_FALSE(ran);
    while (!ran) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace
