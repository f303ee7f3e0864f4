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
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaron {

class JsonReader {
 public:
  // What peek() returns at the end of the text.
  static constexpr int kEnd = -1;

  explicit JsonReader(std::string_view text) : text_(text) {}

  // From now on a \u escape of a surrogate that has no partner (which
  // JSON's grammar allows and UTF-8 cannot hold) reads as U+FFFD, one
  // UTF-16 unit for one, rather than failing.
  void replace_lone_surrogates() { replace_lone_surrogates_ = true; }

  // Skips whitespace (space, tab, line feed, carriage return) and returns the
  // next byte (0..255) without consuming it, or kEnd.
  int peek();
  // Consumes the byte that peek() returned.
  void bump() { ++pos_; }
  size_t offset() const { return pos_; }
  // Where the next value starts: the offset past any whitespace.
  size_t next_offset() { return peek(), pos_; }

  // Reads the string whose opening quote is at the cursor, decoding every
  // escape, into `out`. False on failure (recorded).
  bool read_string(std::string& out);

  // Reads the value that starts at the cursor just far enough to tell what
  // it is, for an "invalid type" description: "null", "boolean `true`",
  // "integer `5`", "floating point `1.5`", "string \"x\"" (scalars are read
  // whole and checked), or "sequence" / "map" (not entered). False when the
  // value itself is faulty or missing (recorded).
  bool describe_value(std::string& found);

  // Reads the number at the cursor: `token` is its text, `integer` false
  // when it has a fraction or an exponent. False when malformed or too
  // large for a double (recorded).
  bool read_number(std::string_view& token, bool& integer);

  // Reads a literal word (true, false, null) at the cursor.
  bool read_literal(std::string_view word);

  // Reads the string at the cursor; anything else is an invalid type,
  // "expected a string".
  bool string_value(std::string& out);

  // Reads a plain non-negative integer (decimal digits, no sign, fraction or
  // exponent) no larger than `max`. Any other value is an invalid type,
  // "expected an unsigned integer"; a larger one is "number out of range
  // (at most MAX)" at its first digit.
  bool unsigned_value(uint64_t max, uint64_t& out);

  // Nothing but whitespace may follow the document: else "trailing
  // characters".
  bool end();

  // Fails with "invalid type: FOUND, expected EXPECTED" at the value at the
  // cursor (or with the value's own fault when it has one).
  bool invalid_type(std::string_view expected);

  // Reads the object at the cursor (anything else is an invalid type, with
  // `expected` naming what was wanted). Each key is checked once, here:
  // with `known` keys, any other is "unknown field `K`, expected one of
  // `A`, `B`, ..." and `on_member(index, key, key_offset)` gets the key's
  // index in `known`; with no `known` keys, every key is taken and the
  // index is 0. A repeated key is "duplicate field `K`" either way.
  // `on_member` is called with the cursor on the value and must read it;
  // it returns false to stop (after recording a failure).
  template <class OnMember>
  bool object(std::string_view expected, std::span<const std::string_view> known, OnMember&& on_member);

  // As object(), and then every key of `known` must have come: else
  // "missing field `K`" and `where` (as " in entry"), at the object's first
  // byte, K being the first missing one in the order of `known`.
  template <class OnMember>
  bool object_with_all(std::string_view expected, std::span<const std::string_view> known, std::string_view where,
                       OnMember&& on_member);

  // Reads the array at the cursor; `on_element()` reads one element.
  template <class OnElement>
  bool array(std::string_view expected, OnElement&& on_element);

  // Records `description` at `offset` and returns false. Only the first
  // failure is kept.
  bool fail(std::string description, size_t offset);
  bool fail_here(std::string description) { return fail(std::move(description), pos_); }
  bool failed() const { return failed_; }

  // The recorded failure: its description, then " at line L column C".
  std::string failure_message() const;

 private:
  bool read_hex_unit(size_t& pos, size_t escape_start, unsigned& unit);
  // After '{' or '[' at the cursor: consumes it and tells whether the
  // container closes at once.
  bool begin(char open, std::string_view expected, bool& empty);
  // After a member or element: consumes "," or the closing byte.
  bool after_member(char close, bool& done);
  // Checks a key against `known` and the keys seen so far.
  bool check_key(std::span<const std::string_view> known, const std::string& key, size_t key_offset,
                 uint64_t& seen_known, std::vector<std::string>& seen_any, size_t& index);

  std::string_view text_;
  size_t pos_ = 0;
  bool replace_lone_surrogates_ = false;
  bool failed_ = false;
  std::string failure_;
  size_t failure_offset_ = 0;
};

template <class OnMember>
bool JsonReader::object(std::string_view expected, std::span<const std::string_view> known, OnMember&& on_member) {
  bool empty;
  if (!begin('{', expected, empty)) return false;
  uint64_t seen_known = 0;
  std::vector<std::string> seen_any;
  std::string key;
  for (bool done = empty; !done;) {
    int c = peek();
    if (c == kEnd) return fail_here("EOF while parsing an object");
    if (c != '"') return fail_here("key must be a string");
    size_t key_offset = pos_;
    if (!read_string(key)) return false;
    size_t index = 0;
    if (!check_key(known, key, key_offset, seen_known, seen_any, index)) return false;
    c = peek();
    if (c == kEnd) return fail_here("EOF while parsing an object");
    if (c != ':') return fail_here("expected `:`");
    bump();
    if (!on_member(index, std::string_view(key), key_offset)) return false;
    if (!after_member('}', done)) return false;
  }
  return true;
}

template <class OnMember>
bool JsonReader::object_with_all(std::string_view expected, std::span<const std::string_view> known,
                                 std::string_view where, OnMember&& on_member) {
  const size_t start = next_offset();
  // object() has refused any key twice, so each bit is set once.
  uint64_t seen = 0;
  bool ok = object(expected, known, [&](size_t index, std::string_view key, size_t key_offset) {
    seen |= uint64_t{1} << index;
    return on_member(index, key, key_offset);
  });
  if (!ok) return false;
  for (size_t i = 0; i < known.size(); ++i) {
    if (!(seen & (uint64_t{1} << i))) {
      // Appended piece by piece: g++ 12 takes the operator+ form for an
      // overlapping copy (-Wrestrict) once inlined deep enough.
      std::string message = "missing field `";
      message += known[i];
      message += '`';
      message += where;
      return fail(message, start);
    }
  }
  return true;
}

template <class OnElement>
bool JsonReader::array(std::string_view expected, OnElement&& on_element) {
  bool empty;
  if (!begin('[', expected, empty)) return false;
  for (bool done = empty; !done;) {
    if (!on_element()) return false;
    if (!after_member(']', done)) return false;
  }
  return true;
}

// `text` in double quotes with JSON escapes for '"', '\' and control
// characters; everything else unchanged.
std::string json_quote(std::string_view text);

}  // namespace tessaron
