// What a fallible step inside the platform layer gives back: its value, or the reason it has none. The one
// error type below the Windows-named face, where it becomes the 0/non-zero that Windows callers expect.
// Marked [[nodiscard]]: a caller that drops an error does not compile under -Werror.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// The reason a step failed, as one line a user can read. Converts to any Result.
struct Failure {
    std::string reason;
};
inline Failure Fail(std::string reason) {
    return Failure{std::move(reason)};
}

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : reason_(std::move(failure.reason)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    T value_or(T fallback) const { return ok() ? *value_ : std::move(fallback); }
    // Empty when the step succeeded.
    const std::string& reason() const { return reason_; }

private:
    std::optional<T> value_;
    std::string reason_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }

private:
    bool failed_ = false;
    std::string reason_;
};

// A step that gives nothing back but whether it worked.
using Status = Result<void>;
inline Status Ok() {
    return {};
}

} // namespace platform
