/*
 * Runs one background thread that keeps pending tasks in a multimap ordered by deadline. It sleeps
 * on a condition variable until the earliest task is due or the set changes. after() inserts under
 * the mutex and notifies. run() takes out an expired task and passes it to the waker. The
 * destructor sets the stop flag, notifies and joins.
 */
#include "win32/timer_thread.hpp"

#include <utility>

namespace shell::win32 {

TimerThread::TimerThread(Waker wake) : wake_(std::move(wake)), thread_([this] { run(); }) {}

TimerThread::~TimerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void TimerThread::after(Clock::duration delay, Task task) {
    {
        std::lock_guard lock(mutex_);
        timers_.emplace(Clock::now() + delay, std::move(task));
    }
    changed_.notify_one();
}

void TimerThread::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (timers_.empty()) {
            changed_.wait(lock);
            continue;
        }
        auto earliest = timers_.begin();
        if (Clock::now() < earliest->first) {
            changed_.wait_until(lock, earliest->first);
            continue;  // a new, earlier timer or the stop may have come meanwhile
        }
        Task task = std::move(earliest->second);
        timers_.erase(earliest);
        // Unlocked while the waker runs, so after() called from other threads, or from the waker
        // itself, is not blocked by a slow hand-off.
        lock.unlock();
        wake_(std::move(task));
        lock.lock();
    }
}

}  // namespace shell::win32
