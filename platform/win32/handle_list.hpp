#pragma once
// The handles a started program inherits, and none besides: CreateProcessW would otherwise hand
// it every inheritable handle of this process, whoever made it.
#include <windows.h>

#include <initializer_list>
#include <vector>

#include "platform/result.hpp"

namespace platform::win32 {

class InheritedHandles {
  public:
    // Null handles are left out.
    explicit InheritedHandles(std::initializer_list<HANDLE> handles);
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    ~InheritedHandles();

    // Builds the attribute list; `attributes()` is valid only after it succeeds.
    [[nodiscard]] Result<void> prepare();

    bool any() const { return !handles_.empty(); }
    LPPROC_THREAD_ATTRIBUTE_LIST attributes() const { return list_; }

  private:
    std::vector<HANDLE> handles_;  // read by the list until it is deleted
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace platform::win32
