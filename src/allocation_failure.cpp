// A failed allocation ends the process at once, with no clean-up and no exit code of ours.
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

// Builds the message by hand in a fixed stack buffer: 21 prefix bytes, at most 20 digits for a
// 64-bit size and 14 suffix bytes, which fits in 96.
[[noreturn]] void allocation_failed(std::size_t size) {
    char message[96];
    int length = 0;
    const char prefix[] = "memory allocation of ";
    for (char c : prefix) {
        if (c != '\0')
            message[length++] = c;
    }
    char digits[24];
    int count = 0;
    do {
        // Digits come out lowest first, so 305 is stored as '5', '0', '3' and copied back in
        // reverse.
        digits[count++] = static_cast<char>('0' + size % 10);
        size /= 10;
    } while (size != 0);
    while (count > 0) message[length++] = digits[--count];
    const char suffix[] = " bytes failed\n";
    for (char c : suffix) {
        if (c != '\0')
            message[length++] = c;
    }
    // No allocation may happen here, so no stdio.
    ssize_t written = write(STDERR_FILENO, message, static_cast<std::size_t>(length));
    (void)written;
    std::abort();
}

}  // namespace

void* operator new(std::size_t size) {
    // A zero-size request asks malloc for one byte, so a null result from malloc(0) is not taken
    // for a failure.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    allocation_failed(size);
}

// Array allocations take the same path, so they fail the same way.
void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
