#include "platform/thread.hpp"

#include <windows.h>

#include <memory>

#include "common/system_error.hpp"
#include "platform/win32/wide_text.hpp"
#include "win32/thread_description.hpp"
#include "win32/unique_kernel_handle.hpp"

namespace platform {
namespace {

struct ThreadStart {
    std::wstring name;
    std::function<void()> job;
};

DWORD WINAPI thread_main(void* argument) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    // A name that cannot be set leaves the thread unnamed; the job runs all the same.
    (void)SetThreadDescription(GetCurrentThread(), start->name.c_str());
    start->job();
    return 0;
}

}  // namespace

Result<void> run_on_thread_and_join(const ThreadSettings& settings, std::function<void()> job) {
    auto start =
        std::make_unique<ThreadStart>(ThreadStart{win32::to_wide(settings.name), std::move(job)});
    // The size is what the stack may grow to, as on POSIX, not what is committed at once.
    win32::UniqueKernelHandle thread(CreateThread(nullptr, settings.stackSize, thread_main,
                                                  start.get(), STACK_SIZE_PARAM_IS_A_RESERVATION,
                                                  nullptr));
    if (!thread)
        return fail(last_system_error_text());
    start.release();  // the thread owns it now
    if (WaitForSingleObject(thread.get(), INFINITE) == WAIT_FAILED)
        return fail(last_system_error_text());
    return {};
}

void name_main_thread() {
    // Only tools read it; a name that cannot be set changes nothing else.
    (void)SetThreadDescription(GetCurrentThread(), L"main");
}

}  // namespace platform
