#pragma once
// A value or an error. Layers hand failures on as values, never as exceptions.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
    std::string text;
};

// E is Error or a richer record with a `text` of its own (see process.hpp's RunError).
template <class T, class E = Error>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    // The failure: its whole record, or its text alone.
    const E& failure() const { return std::get<1>(state_); }
    const std::string& error_text() const { return failure().text; }

  private:
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The failure: its whole record, or its text alone.
    const E& failure() const { return *error_; }
    const std::string& error_text() const { return error_->text; }

  private:
    std::optional<E> error_;
};

inline Error fail(std::string text) {
    return Error{std::move(text)};
}

}  // namespace platform
