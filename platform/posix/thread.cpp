#include "platform/thread.hpp"

#include <pthread.h>

#include <memory>

#include "platform/system_error.hpp"

namespace platform {
namespace {

struct ThreadStart {
    std::string system_name;
    std::function<void()> job;
};

void* thread_main(void* argument) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    // Linux keeps at most 15 bytes of a thread's name.
    pthread_setname_np(pthread_self(), start->system_name.substr(0, 15).c_str());
    start->job();
    return nullptr;
}

}  // namespace

Result<void> run_on_thread_and_join(const ThreadSettings& settings, std::function<void()> job) {
    pthread_attr_t attributes;
    if (int code = pthread_attr_init(&attributes); code != 0)
        return fail(system_error_text(code));
    int code = pthread_attr_setstacksize(&attributes, settings.stack_size);
    pthread_t thread;
    auto start = std::make_unique<ThreadStart>(ThreadStart{settings.system_name, std::move(job)});
    if (code == 0)
        code = pthread_create(&thread, &attributes, thread_main, start.get());
    pthread_attr_destroy(&attributes);
    if (code != 0)
        return fail(system_error_text(code));
    start.release();  // the thread owns it now
    if (int join = pthread_join(thread, nullptr); join != 0)
        return fail(system_error_text(join));
    return {};
}

}  // namespace platform
