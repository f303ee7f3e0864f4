#pragma once
// Errors are values: a Result holds either a value or one error text.
// Texts are the exact single-line messages that end up in the report.

#include <string>
#include <utility>
#include <variant>

namespace tessaron {

struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : v_(std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(v_).message; }
  std::string&& take_error() && { return std::move(std::get<1>(v_).message); }

 private:
  std::variant<T, Error> v_;
};

// A Result for operations that produce nothing on success.
struct Ok {};
using Status = Result<Ok>;

}  // namespace tessaron
