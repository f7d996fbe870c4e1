#pragma once
// The context builder's one way to stop: its fixed texts always parse, so a failure is fatal.
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.hpp"

namespace veltaro {

// Carries the failure and where in the builder it happened; the context thread reports it.
class ContextBuildError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void stop_context_build(const std::string& error, std::source_location where);

// The value, or a ContextBuildError naming the error and the caller's position.
template <class T>
[[nodiscard]] T required(platform::Result<T> result,
                         std::source_location where = std::source_location::current()) {
    if (!result) {
        stop_context_build(result.error(), where);
    }
    return std::move(result).value();
}

}  // namespace veltaro
