#pragma once
// A weak reference to one GObject: it does not keep the object alive, and may be held and
// released on any thread.
#include <glib-object.h>

#include "gtk/gobject_ptr.hpp"

namespace shell::gtk {

template <class T>
class WeakObject {
  public:
    explicit WeakObject(T* object) { g_weak_ref_init(&ref_, object); }
    WeakObject(const WeakObject&) = delete;
    WeakObject& operator=(const WeakObject&) = delete;
    ~WeakObject() { g_weak_ref_clear(&ref_); }

    // A strong reference while the object lives, else an empty pointer.
    GObjectPtr<T> get() { return GObjectPtr<T>(static_cast<T*>(g_weak_ref_get(&ref_))); }

  private:
    GWeakRef ref_;
};

}  // namespace shell::gtk
