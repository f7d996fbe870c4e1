/*
 * Runs a job on a new POSIX thread with the requested stack size and name, and blocks until that
 * thread finishes. run_on_thread_and_join packs the name and job into a heap ThreadStart.
 * Ownership of the ThreadStart passes to thread_main only once pthread_create succeeds.
 * thread_main then names the thread, runs the job and frees the ThreadStart.
 */
#include "platform/thread.hpp"

#include <pthread.h>

#include <memory>

#include "common/system_error.hpp"

namespace platform {
namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> job;
};

// A thread's attributes, destroyed once the thread is made.
class ThreadAttributes {
  public:
    ThreadAttributes() : code_(pthread_attr_init(&attributes_)) {}
    ~ThreadAttributes() {
        if (code_ == 0)
            pthread_attr_destroy(&attributes_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    // 0, or the error with which initialisation failed.
    int init_code() const { return code_; }
    pthread_attr_t* get() { return &attributes_; }

  private:
    pthread_attr_t attributes_;
    // Nonzero means attributes_ was never initialised, so the destructor must not destroy it.
    int code_;
};

void* thread_main(void* argument) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    // Linux keeps at most 15 bytes of a thread's name.
    pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
    start->job();
    return nullptr;
}

}  // namespace

Result<void> run_on_thread_and_join(const ThreadSettings& settings, std::function<void()> job) {
    ThreadAttributes attributes;
    if (int code = attributes.init_code(); code != 0)
        return fail(system_error_text(code));
    int code = pthread_attr_setstacksize(attributes.get(), settings.stackSize);
    pthread_t thread;
    // A non-empty shortName takes precedence over name, and thread_main cuts either to 15 bytes.
    auto start = std::make_unique<ThreadStart>(ThreadStart{
        settings.shortName.empty() ? settings.name : settings.shortName, std::move(job)});
    // A failed stack-size call skips creation and falls to the error return, where start still
    // frees the ThreadStart.
    if (code == 0)
        code = pthread_create(&thread, attributes.get(), thread_main, start.get());
    if (code != 0)
        return fail(system_error_text(code));
    start.release();  // the thread owns it now
    if (int join = pthread_join(thread, nullptr); join != 0)
        return fail(system_error_text(join));
    return {};
}

void name_main_thread() {}

}  // namespace platform
