#pragma once
// Owns one GObject reference; released when the owner goes.
#include <glib-object.h>

#include <utility>

namespace shell::gtk {

template <class T>
class GObjectPtr {
  public:
    GObjectPtr() = default;
    // Takes over a reference that the caller owns (a "transfer full" result).
    explicit GObjectPtr(T* adopted) : object_(adopted) {}
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectPtr() {
        if (object_ != nullptr)
            g_object_unref(object_);
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

}  // namespace shell::gtk
