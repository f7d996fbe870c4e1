#pragma once
// The shell's timer thread: it waits for the earliest deadline and, when a wait expires, hands
// that timer's task to the UI thread. It never runs a task itself.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace shell::win32 {

class TimerThread {
  public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;
    using Waker = std::function<void(Task)>;

    // `wake` hands a task to the UI thread; it is called on the timer thread.
    explicit TimerThread(Waker wake);
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;
    // Drops the timers that have not expired and waits for the thread.
    ~TimerThread();

    // From any thread. Timers with the same deadline expire in the order they were set.
    void after(Clock::duration delay, Task task);

  private:
    void run();

    Waker wake_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<Clock::time_point, Task> timers_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace shell::win32
