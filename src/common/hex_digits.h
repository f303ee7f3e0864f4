#pragma once
// Hexadecimal digits, both ways, for every reader and writer of escapes.

namespace tessaron {

inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// The value of one hex digit of either case; -1 for any other byte.
inline constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace tessaron
