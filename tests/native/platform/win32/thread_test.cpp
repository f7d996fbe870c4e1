#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace {

TEST(WindowsThread, KeepsAThirtyTwoCharacterNameWhole) {
    const std::string name = "veltaro-thread-name-of-32-chars!";
    ASSERT_EQ(name.size(), 32u);
    std::string seen;
    // The short form is for systems that keep no more than 15 bytes.
    auto ran = platform::run_on_thread_and_join({name, 1 << 20, "short"},
                                                [&] { seen = platform::current_thread_name(); });
    ASSERT_TRUE(ran.ok()) << ran.error_text();
    EXPECT_EQ(seen, name);
}

// The description as tools read it, straight from kernel32.
using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);

TEST(WindowsThread, TheMainThreadIsNamedMainInItsDescription) {
    platform::name_main_thread();
    const auto get_description =
        reinterpret_cast<GetThreadDescriptionFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    ASSERT_NE(get_description, nullptr);
    PWSTR description = nullptr;
    ASSERT_TRUE(SUCCEEDED(get_description(GetCurrentThread(), &description)));
    const std::wstring seen = description != nullptr ? description : L"";
    LocalFree(description);
    EXPECT_EQ(seen, L"main");
}

// Uses about `bytes` of the stack, a frame at a time.
std::size_t use_stack(std::size_t bytes) {
    volatile char frame[64 * 1024];
    frame[0] = 1;
    frame[sizeof frame - 1] = 1;
    if (bytes <= sizeof frame)
        return frame[0];
    return frame[sizeof frame - 1] + use_stack(bytes - sizeof frame);
}

TEST(WindowsThread, TheStackMayGrowToTheSizeAsked) {
    // More than a thread gets unless asked, less than the 8 MiB given.
    std::size_t result = 0;
    auto ran =
        platform::run_on_thread_and_join({"deep", 8 << 20}, [&] { result = use_stack(6 << 20); });
    ASSERT_TRUE(ran.ok()) << ran.error_text();
    EXPECT_GT(result, 0u);
}

}  // namespace
