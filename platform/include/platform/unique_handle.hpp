#pragma once
// Owns one native handle and releases it once, when the owner goes.
#include <utility>

namespace platform {

// `Release` is called with every handle the owner holds and never with `Empty`, the value that
// holds nothing: null for pointers (the default), -1 for descriptors. Where a system has two
// "no handle" values, its code hands the owner only the one given here.
//
//   using UniqueFd = UniqueHandle<int, ::close, -1>;
//   template <class T> using GObjectPtr = UniqueHandle<T*, g_object_unref>;
template <class Handle, auto Release, Handle Empty = Handle{}>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    // Takes over a handle that the caller owns (a "transfer full" result).
    explicit UniqueHandle(Handle adopted) noexcept : handle_(adopted) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Empty; }

    // Hands the handle over, for a release whose result counts.
    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Empty); }

    // Releases the handle held, if any, and takes over `adopted`.
    void reset(Handle adopted = Empty) noexcept {
        Handle held = std::exchange(handle_, adopted);
        if (held != Empty)
            Release(held);
    }

  private:
    Handle handle_ = Empty;
};

}  // namespace platform
