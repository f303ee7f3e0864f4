#pragma once
// A token-level JSON reader (RFC 8259) for readers that know the shape they
// expect. It never builds a tree and never recurses: the caller walks the
// structure it wants with peek()/bump() and asks the reader for one string or
// one "what is this value" at a time. An array or object met where the
// caller wanted something else is described from its first byte, without
// entering it, so hostile nesting costs nothing.
//
// Positions in failure messages (lines from 1, columns in bytes from 1,
// only LF ends a line):
// - a problem with a whole token (an unknown or repeated key, a value of the
//   wrong type, a malformed or out-of-range number, a misspelt literal, a
//   faulty escape) points at the token's first byte (for an escape, its
//   backslash);
// - a byte that does not fit where it stands (expected value, expected `:`,
//   expected `,` or `]`, key must be a string, trailing comma, trailing
//   characters, a raw control character in a string) points at that byte;
// - a text that ends too early points just past its last byte, so an empty
//   text gives line 1 column 1.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tessaron {

class JsonReader {
 public:
  // What peek() returns at the end of the text.
  static constexpr int kEnd = -1;

  explicit JsonReader(std::string_view text) : text_(text) {}

  // Skips whitespace (space, tab, line feed, carriage return) and returns the
  // next byte (0..255) without consuming it, or kEnd.
  int peek();
  // Consumes the byte that peek() returned.
  void bump() { ++pos_; }
  size_t offset() const { return pos_; }

  // Reads the string whose opening quote is at the cursor, decoding every
  // escape, into `out`. False on failure (recorded).
  bool read_string(std::string& out);

  // Reads the value that starts at the cursor just far enough to tell what
  // it is, for an "invalid type" description: "null", "boolean `true`",
  // "integer `5`", "floating point `1.5`", "string \"x\"" (scalars are read
  // whole and checked), or "sequence" / "map" (not entered). False when the
  // value itself is faulty or missing (recorded).
  bool describe_value(std::string& found);

  // Records `description` at `offset` and returns false. Only the first
  // failure is kept.
  bool fail(std::string description, size_t offset);
  bool fail_here(std::string description) { return fail(std::move(description), pos_); }

  // The recorded failure: its description, then " at line L column C".
  std::string failure_message() const;

 private:
  bool read_hex_unit(size_t& pos, size_t escape_start, unsigned& unit);
  bool read_literal(std::string_view word);
  bool read_number(std::string& found);

  std::string_view text_;
  size_t pos_ = 0;
  bool failed_ = false;
  std::string failure_;
  size_t failure_offset_ = 0;
};

// `text` in double quotes with JSON escapes for '"', '\' and control
// characters; everything else unchanged.
std::string json_quote(std::string_view text);

}  // namespace tessaron
