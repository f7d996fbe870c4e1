#include "host/serial_worker.hpp"

#include <utility>

namespace shell {

SerialWorker::SerialWorker() : thread_([this] { run(); }) {}

SerialWorker::~SerialWorker() {
    stop();
}

void SerialWorker::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;  // the job goes unrun, once the lock is released
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialWorker::stop() {
    std::deque<Job> unstarted;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        unstarted.swap(jobs_);
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    // Released here, on the caller's thread and outside the lock: a job's captures may do work
    // when they go, such as answering a call that will now never run.
    unstarted.clear();
}

void SerialWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();  // its captures go with it, before the next job starts
    }
}

}  // namespace shell
