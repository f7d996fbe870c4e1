// Where the bridge's work runs: the program's handler through the handler runner, every answer
// through the UI-thread runner, and a call is answered even when no one answers it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "host/serial_worker.hpp"
#include "support/bridge_fixture.hpp"

namespace {

using bridge_test::BridgeFixture;
using bridge_test::call_message;
using nlohmann::json;

// Holds the tasks given to it until the test runs them.
class HeldTasks {
  public:
    // Queues each task in arrival order instead of running it, so the test decides when the
    // handler side or the UI side runs.
    shell::TaskRunner runner() {
        return [this](std::function<void()> task) { tasks_.push_back(std::move(task)); };
    }
    std::size_t size() const { return tasks_.size(); }
    // Each task is popped before it runs, so a task that posts another is also run within the same
    // call.
    void run_all() {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }
    // Lets the tasks go unrun, as a stopped worker does.
    void drop_all() { tasks_.clear(); }

  private:
    std::deque<std::function<void()>> tasks_;
};

class BridgeThreads : public testing::Test {
  protected:
    // The fixture gets an empty permission table, then the runner for handler calls, then the
    // runner for answers, in that order, as the tests below check.
    BridgeThreads() : fixture({}, {handlerCalls.runner(), uiThread.runner()}) {}

    // Both queues are declared before the fixture, so they exist when the fixture captures their
    // runners and are destroyed after it.
    HeldTasks handlerCalls;
    HeldTasks uiThread;
    BridgeFixture fixture;
};

// Posting only queues work. The handler runs when handlerCalls runs its tasks, and each answer
// becomes a script only when uiThread runs. Posting order is kept at both steps.
TEST_F(BridgeThreads, TheHandlerRunsOnItsRunnerAndItsAnswerReachesThePageOnTheUiThread) {
    fixture.behaviour = [](shell::CommandCall& call) {
        call.responder.resolve(call.message.command);
        return true;
    };
    for (const char* command : {"vpn_status", "connect_vpn", "disconnect_vpn"}) {
        fixture.post(call_message(1, command));
    }
    EXPECT_TRUE(fixture.calls.empty()) << "the handler ran on the UI thread";
    ASSERT_EQ(handlerCalls.size(), 3u);

    handlerCalls.run_all();
    ASSERT_EQ(fixture.calls.size(), 3u);
    EXPECT_EQ(fixture.calls[0].message.command, "vpn_status");
    EXPECT_EQ(fixture.calls[1].message.command, "connect_vpn");
    EXPECT_EQ(fixture.calls[2].message.command, "disconnect_vpn");
    EXPECT_TRUE(fixture.scripts.empty()) << "an answer was evaluated off the UI thread";
    EXPECT_EQ(uiThread.size(), 3u);

    uiThread.run_all();
    ASSERT_EQ(fixture.scripts.size(), 3u);
    EXPECT_EQ(bridge_test::decode_answer_script(fixture.scripts[1]).value, "connect_vpn");
}

// The bridge's own refusals here are a wrong key, an ungranted built-in command and a message
// without args. Each queues one UI task and never touches the handler runner.
TEST_F(BridgeThreads, TheShellsOwnAnswersAlsoGoThroughTheUiThread) {
    json wrong_key = call_message(1, "vpn_status", json::object(), "not the key");
    json refused = call_message(2, "plugin:window|set_title");
    json malformed = call_message(3, "vpn_status");
    malformed.erase("args");
    for (const json& message : {wrong_key, refused, malformed}) {
        fixture.post(message);
        EXPECT_TRUE(fixture.scripts.empty()) << message.dump();
        EXPECT_EQ(uiThread.size(), 1u) << message.dump();
        uiThread.run_all();
        EXPECT_FALSE(fixture.only_answer().ok) << message.dump();
    }
    EXPECT_EQ(handlerCalls.size(), 0u);
}

// The not-found answer is queued only after the handler has run and declined, not when the message
// arrives.
TEST_F(BridgeThreads, ADeclinedCallIsNotFoundOnceTheHandlerHasDeclinedIt) {
    fixture.behaviour = [](shell::CommandCall&) { return false; };
    fixture.post(call_message(4, "vpn_statu"));
    EXPECT_EQ(uiThread.size(), 0u);
    handlerCalls.run_all();
    uiThread.run_all();
    EXPECT_EQ(fixture.only_answer().value, "Command vpn_statu not found");
}

// A copy of the responder keeps the call open. Destroying the last copy queues the "ended without
// an answer" reply on the UI runner, so a second run is needed to see it.
TEST_F(BridgeThreads, ACallIsAnsweredWhenItsLastResponderGoesUnanswered) {
    std::optional<shell::Responder> kept;
    fixture.behaviour = [&](shell::CommandCall& call) {
        kept = call.responder;
        return true;
    };
    fixture.post(call_message(5, "connect_vpn"));
    handlerCalls.run_all();
    uiThread.run_all();
    EXPECT_TRUE(fixture.scripts.empty()) << "answered while the handler still held the call";

    kept.reset();
    uiThread.run_all();
    bridge_test::Answer answer = fixture.only_answer();
    EXPECT_EQ(answer.id, 5u);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "Command connect_vpn ended without an answer");
}

// An answer given through the copy before the copy goes is the one delivered, not the unanswered
// reply.
TEST_F(BridgeThreads, AnAnswerGivenLaterFromAKeptResponderIsTheAnswer) {
    std::optional<shell::Responder> kept;
    fixture.behaviour = [&](shell::CommandCall& call) {
        kept = call.responder;
        return true;
    };
    fixture.post(call_message(6, "vpn_status"));
    handlerCalls.run_all();
    kept->resolve("connected");
    kept.reset();
    uiThread.run_all();
    bridge_test::Answer answer = fixture.only_answer();
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, "connected");
}

// Dropping the handler task destroys its responder without the handler ever running, and that
// still yields the unanswered reply.
TEST_F(BridgeThreads, ACallThatNeverRunsIsStillAnswered) {
    fixture.behaviour = [](shell::CommandCall& call) {
        call.responder.resolve(nullptr);
        return true;
    };
    fixture.post(call_message(7, "connect_vpn"));
    handlerCalls.drop_all();
    uiThread.run_all();
    EXPECT_TRUE(fixture.calls.empty());
    EXPECT_EQ(fixture.only_answer().value, "Command connect_vpn ended without an answer");
}

// The UI thread of this test: tasks wait here until the test thread runs them.
class WindowQueue {
  public:
    // Pushes under the lock and notifies after releasing it, so the woken thread can take the lock
    // at once.
    shell::TaskRunner runner() {
        return [this](std::function<void()> task) {
            {
                std::lock_guard lock(mutex_);
                tasks_.push_back(std::move(task));
            }
            ready_.notify_one();
        };
    }
    // Runs tasks on the calling thread until `count` have run.
    void run(std::size_t count) {
        for (std::size_t done = 0; done < count; ++done) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                // The predicate guards against spurious wakeups and also returns at once for tasks
                // that arrived before the wait.
                ready_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // The task runs outside the lock, so it may post again without deadlocking.
            task();
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

// Handlers run on a SerialWorker thread, while answers are evaluated on the test thread, which
// plays the UI thread through WindowQueue.
TEST(BridgeOnAWorker, HandlerCallsLeaveTheUiThreadAndAnswersComeBackToIt) {
    shell::SerialWorker worker;
    WindowQueue window;
    BridgeFixture fixture(
        {},
        {[&worker](std::function<void()> task) { worker.post(std::move(task)); }, window.runner()});
    const std::thread::id test_thread = std::this_thread::get_id();
    std::vector<std::thread::id> handler_threads;  // written on the worker, read after the join
    fixture.behaviour = [&](shell::CommandCall& call) {
        handler_threads.push_back(std::this_thread::get_id());
        call.responder.resolve(call.message.command);
        return call.message.command != "unknown";
    };
    std::vector<std::thread::id> evaluating_threads;
    // Calls on_message directly with the caller's window, webview and page, and records the thread
    // on which each answer script is evaluated.
    auto post = [&](std::uint64_t id, const std::string& command) {
        fixture.bridge.on_message(call_message(id, command).dump(),
                                  {"main", "main", bridge_test::kOwnPage},
                                  [&](const std::string& script) {
                                      evaluating_threads.push_back(std::this_thread::get_id());
                                      fixture.scripts.push_back(script);
                                  });
    };
    post(1, "vpn_status");
    post(2, "unknown");
    post(3, "connect_vpn");
    // Blocks until three answers have been evaluated here. The declined "unknown" call also
    // counts, since it is still answered as not found.
    window.run(3);
    // The worker is stopped before handler_threads is read, so nothing writes to the vector while
    // it is read.
    worker.stop();

    ASSERT_EQ(handler_threads.size(), 3u);
    for (std::thread::id thread : handler_threads) EXPECT_NE(thread, test_thread);
    ASSERT_EQ(evaluating_threads.size(), 3u);
    for (std::thread::id thread : evaluating_threads) EXPECT_EQ(thread, test_thread);
    ASSERT_EQ(fixture.scripts.size(), 3u);
    std::vector<std::uint64_t> ids;
    for (const std::string& script : fixture.scripts) {
        ids.push_back(bridge_test::decode_answer_script(script).id);
    }
    // The answers are expected in posting order.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 3}));
}

}  // namespace
