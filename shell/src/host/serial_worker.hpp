#pragma once
// One thread of its own that runs jobs one at a time, in the order they were posted.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace shell {

class SerialWorker {
  public:
    using Job = std::function<void()>;

    SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;
    // Stops as `stop` does.
    ~SerialWorker();

    // Queues the job behind every job posted before it. After `stop` it is dropped unrun.
    void post(Job job);

    // Lets the running job end, drops the jobs that have not started and waits for the thread.
    // A job that has started is never cut short: whatever it began, it finishes.
    void stop();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace shell
