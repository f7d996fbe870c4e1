// The worker that runs command calls away from the window: one job at a time, in order, and a
// stop that waits for the running job and runs nothing more.
#include "host/serial_worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Tells, when it goes, on which thread that was.
struct GoneOn {
    explicit GoneOn(std::promise<std::thread::id>& told) : told(told) {}
    ~GoneOn() { told.set_value(std::this_thread::get_id()); }
    std::promise<std::thread::id>& told;
};

TEST(SerialWorker, RunsJobsOneAtATimeInTheOrderPostedOnAThreadOfItsOwn) {
    constexpr int kJobs = 200;
    std::vector<int> order;  // written by the jobs only, read after the last has run
    std::atomic<int> running = 0;
    std::atomic<int> most_at_once = 0;
    std::vector<std::thread::id> threads;
    std::promise<void> last_done;
    shell::SerialWorker worker;
    for (int i = 0; i < kJobs; ++i) {
        worker.post([&, i] {
            int now = ++running;
            if (now > most_at_once)
                most_at_once = now;
            if (i % 20 == 0)
                std::this_thread::sleep_for(1ms);  // gives a second thread the chance to overlap
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            --running;
            if (i == kJobs - 1)
                last_done.set_value();
        });
    }
    last_done.get_future().wait();

    ASSERT_EQ(order.size(), static_cast<std::size_t>(kJobs));
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(most_at_once.load(), 1);
    for (std::thread::id thread : threads) EXPECT_EQ(thread, threads.front());
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST(SerialWorker, PostingReturnsWhileAJobRuns) {
    shell::SerialWorker worker;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> second_ran;
    worker.post([released] { released.wait(); });
    worker.post([&] { second_ran.set_value(); });  // would hang here if posting waited
    release.set_value();
    second_ran.get_future().wait();
}

TEST(SerialWorker, StopWaitsForTheRunningJobAndDropsTheOthersUnrun) {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first_finished = false;
    std::atomic<int> later_ran = 0;
    std::promise<std::thread::id> dropped_on;

    shell::SerialWorker worker;
    worker.post([&, released] {
        started.set_value();
        released.wait();
        std::this_thread::sleep_for(20ms);  // still working when stop is well under way
        first_finished = true;
    });
    auto gone = std::make_shared<GoneOn>(dropped_on);
    worker.post([&, gone] { ++later_ran; });
    gone.reset();  // the queued job holds the last reference now
    worker.post([&] { ++later_ran; });
    started.get_future().wait();

    std::thread releaser([&] {
        std::this_thread::sleep_for(30ms);
        release.set_value();
    });
    worker.stop();
    EXPECT_TRUE(first_finished) << "stop returned while a job was still running";
    EXPECT_EQ(later_ran.load(), 0);
    // A dropped job's captures go on the thread that stopped the worker.
    EXPECT_EQ(dropped_on.get_future().get(), std::this_thread::get_id());
    releaser.join();

    worker.post([&] { ++later_ran; });
    worker.stop();  // a second stop changes nothing
    EXPECT_EQ(later_ran.load(), 0);
}

TEST(SerialWorker, GoingAwayWaitsForTheRunningJob) {
    std::atomic<bool> finished = false;
    std::promise<void> started;
    {
        shell::SerialWorker worker;
        worker.post([&] {
            started.set_value();
            std::this_thread::sleep_for(50ms);
            finished = true;
        });
        started.get_future().wait();
    }
    EXPECT_TRUE(finished);
}

}  // namespace
