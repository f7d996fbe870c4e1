#pragma once
// Owns one native handle and releases it once, when the owner goes.
#include <type_traits>
#include <utility>

namespace platform {

template <class Handle>
constexpr bool no_other_empty(Handle) noexcept {
    return false;
}

// `Release` is called with every handle the owner holds and never with `Empty`, the value that
// holds nothing: null for pointers (the default), -1 for descriptors. Where a system has a
// second "no handle" value, `IsAlsoEmpty` names it, and the owner takes it as `Empty`.
//
//   using UniqueFd = UniqueHandle<int, close_descriptor, -1>;
//   template <class T> using GObjectPtr = UniqueHandle<T*, g_object_unref>;
template <class Handle, auto Release, Handle Empty = Handle{},
          auto IsAlsoEmpty = no_other_empty<Handle>>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    // Takes over a handle that the caller owns (a "transfer full" result).
    explicit UniqueHandle(Handle adopted) noexcept : handle_(held_form(adopted)) {}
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

    // Hands the handle over to the caller, who releases it.
    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Empty); }

    // Releases the handle held, if any, and takes over `adopted`.
    void reset(Handle adopted = Empty) noexcept {
        Handle held = std::exchange(handle_, held_form(adopted));
        if (held != Empty)
            Release(held);
    }

    // Releases the handle now and says whether the system did (true when none is held), for a
    // release whose result counts: a failed close of a written file is a failed write. For a
    // `Release` that answers its success.
    [[nodiscard]] bool close() noexcept requires std::is_same_v<decltype(Release(Empty)), bool> {
        Handle held = std::exchange(handle_, Empty);
        return held == Empty || Release(held);
    }

  private:
    static Handle held_form(Handle adopted) noexcept {
        return IsAlsoEmpty(adopted) ? Empty : adopted;
    }

    Handle handle_ = Empty;
};

}  // namespace platform
