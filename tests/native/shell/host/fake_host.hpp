#pragma once
// A window host without windows: it records what the core asks of it, holds the tasks for the
// UI thread until the test runs them, and gives each webview an engine that records the
// scripts it was asked to run.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/host_core.hpp"

namespace host_core_test {

class FakeEngine final : public shell::WebviewEngine {
  public:
    // Shared with the test, so that it outlives the engine.
    struct Record {
        std::string url;
        std::vector<std::string> scripts;
    };

    explicit FakeEngine(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    void evaluate_script(const std::string& script) override { record_->scripts.push_back(script); }
    std::string current_url() override { return record_->url; }

  private:
    std::shared_ptr<Record> record_;
};

struct MadeWindow {
    std::string label;
    std::string pageAddress;
    std::string initScript;
    int preparationsBefore = 0;  // how often the page files had been prepared by then
    std::shared_ptr<shell::WebviewCore> webview;
    std::shared_ptr<FakeEngine::Record> engine;
};

class FakeHost final : public shell::WindowHost {
  public:
    // What happens while the loop runs, after its first turn.
    std::function<void(FakeHost&)> whileRunning;
    // Read when a window is made.
    std::function<int()> preparations = [] { return 0; };
    // The address that each new webview shows.
    std::string startUrl = "app://localhost/index.html";
    // The origin under which its engine shows the page files.
    std::string origin = "app://localhost";

    std::vector<MadeWindow> windows;
    int quitRequests = 0;

    std::string page_origin() const override { return origin; }

    void run_loop(std::function<void()> first_turn) override {
        first_turn();
        if (whileRunning)
            whileRunning(*this);
    }

    void quit_loop() override { ++quitRequests; }

    void create_window(const shell::WindowRequest& request) override {
        auto record = std::make_shared<FakeEngine::Record>();
        record->url = startUrl;
        request.webview->attach(std::make_unique<FakeEngine>(record));
        windows.push_back({request.settings.label, request.pageAddress, request.initScript,
                           preparations(), request.webview, record});
    }

    void post_to_ui_thread(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        posted_.notify_all();
    }

    std::size_t waiting_tasks() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }

    // Runs the tasks given so far, in order, as the UI thread's later turns would.
    void run_window_tasks() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) task();
    }

    // Waits until `count` tasks are waiting (the command worker posts from its own thread).
    void wait_for_tasks(std::size_t count) {
        std::unique_lock lock(mutex_);
        bool arrived = posted_.wait_for(lock, std::chrono::seconds(60),
                                        [&] { return tasks_.size() >= count; });
        ASSERT_TRUE(arrived) << "the UI thread was never given " << count << " task(s)";
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace host_core_test
