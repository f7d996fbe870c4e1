#pragma once
// The context builder's one way to stop: its fixed texts always parse, so a failure is fatal.
#include <source_location>
#include <utility>

#include "platform/fatal.hpp"
#include "platform/result.hpp"

namespace veltaro {

// The value, or a platform::FatalError with the error text and the caller's position,
// which the context-creation thread reports.
template <class T>
[[nodiscard]] T required(platform::Result<T> result,
                         std::source_location where = std::source_location::current()) {
    if (!result) {
        platform::fatal(result.error_text(), where);
    }
    return std::move(result).value();
}

}  // namespace veltaro
