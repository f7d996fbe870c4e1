/*
 * Builds an attribute list that limits a child's inherited handles to the non-null ones given.
 * prepare sizes storage_, initialises the list in it and points it at handles_, so both vectors
 * must outlive any use of attributes().
 */
#include "win32/handle_list.hpp"

#include "common/system_error.hpp"

namespace platform::win32 {

InheritedHandles::InheritedHandles(std::initializer_list<HANDLE> handles) {
    for (HANDLE handle : handles) {
        if (handle != nullptr)
            handles_.push_back(handle);
    }
}

InheritedHandles::~InheritedHandles() {
    if (list_ != nullptr)
        DeleteProcThreadAttributeList(list_);
}

Result<void> InheritedHandles::prepare() {
    // With no handles the list stays null, and callers check any() first.
    if (handles_.empty())
        return {};
    SIZE_T size = 0;
    // Asks for the size; this call fails by design.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
        return fail(last_system_error_text());
    // Set before the update, so a failed update still gets deleted by the destructor.
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
        return fail(last_system_error_text());
    }
    return {};
}

}  // namespace platform::win32
