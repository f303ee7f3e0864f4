/*
 * Reads JSON from a borrowed text through one cursor, pos_, which peek() moves past whitespace and
 * the readers move past what they accept. Readers that start at the cursor rely on a peek() just
 * before them to put it on the token's first byte. A value of the wrong type goes through
 * invalid_type() to describe_value(), which words what was found. Failures travel outwards as
 * false, while the first description and its offset stay recorded; line and column are counted
 * only when the message is asked for.
 */
#include "common/json_reader.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "common/json_escape.h"
#include "common/utf8.h"
#include "platform/number.h"

namespace tessaron {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal order of magnitude of a well-formed, non-zero JSON number (the
// exponent of its leading digit), saturated far beyond any double's range.
// Tells an overflow from an underflow when the conversion reports either.
int64_t decimal_order(std::string_view number) {
  // The cap keeps the sums far from int64_t's limits, however many digits the exponent has.
  constexpr int64_t kCap = int64_t{1} << 40;
  size_t i = number[0] == '-' ? 1 : 0;
  size_t int_begin = i;
  while (i < number.size() && is_digit(number[i])) ++i;
  int64_t order;
  if (number.substr(int_begin, i - int_begin) != "0") {
    order = std::min<int64_t>(static_cast<int64_t>(i - int_begin), kCap) - 1;
  } else {
    // A number below 1 starts at -1 and loses one for each zero after the point: 0.00123e5 goes
    // from -1 to -3, and the exponent brings it to 2, the order of 123.
    order = -1;
    if (i < number.size() && number[i] == '.') {
      ++i;
      while (i < number.size() && number[i] == '0') {
        ++i;
        if (order > -kCap) --order;
      }
    }
  }
  while (i < number.size() && number[i] != 'e' && number[i] != 'E') ++i;
  if (i < number.size()) {
    ++i;
    bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    int64_t exponent = 0;
    // The rest can be taken as digits without a check because read_number() has already matched
    // the grammar.
    for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), kCap);
    order += negative ? -exponent : exponent;
  }
  return order;
}

}  // namespace

// Repeated calls are harmless, since the byte found is not consumed. It is returned as unsigned so
// that 0xFF cannot be mistaken for kEnd, which is -1.
int JsonReader::peek() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return static_cast<unsigned char>(c);
    ++pos_;
  }
  return kEnd;
}

bool JsonReader::fail(std::string description, size_t offset) {
  // A later failure, recorded while callers unwind, must not replace the one that caused it.
  if (!failed_) {
    failed_ = true;
    failure_ = std::move(description);
    failure_offset_ = offset;
  }
  return false;
}

std::string JsonReader::failure_message() const {
  std::string_view before = text_.substr(0, std::min(failure_offset_, text_.size()));
  size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  size_t last_newline = before.rfind('\n');
  size_t line_start = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  return failure_ + " at line " + std::to_string(line) + " column " + std::to_string(failure_offset_ - line_start + 1);
}

// On success `pos` is left just past the fourth digit, ready for the caller to go on. A bad digit
// is reported at `escape_start`, the backslash, but a text that ends early at its end.
bool JsonReader::read_hex_unit(size_t& pos, size_t escape_start, unsigned& unit) {
  unit = 0;
  for (int k = 0; k < 4; ++k, ++pos) {
    if (pos == text_.size()) return fail("EOF while parsing a string", pos);
    int v = hex_digit_value(text_[pos]);
    if (v < 0) return fail("unexpected end of hex escape", escape_start);
    unit = unit * 16 + static_cast<unsigned>(v);
  }
  return true;
}

// The opening quote is assumed, not checked. The cursor moves only once the closing quote is
// found; on failure `out` may hold the part decoded so far.
bool JsonReader::read_string(std::string& out) {
  out.clear();
  const size_t n = text_.size();
  size_t pos = pos_ + 1;  // past the opening quote
  for (;;) {
    // Bytes that need no decoding are copied as one run; those from 0x80 up pass through
    // unchanged.
    size_t run = pos;
    while (run < n) {
      unsigned char c = static_cast<unsigned char>(text_[run]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++run;
    }
    out.append(text_.data() + pos, run - pos);
    pos = run;
    if (pos == n) return fail("EOF while parsing a string", n);
    char c = text_[pos];
    if (c == '"') {
      pos_ = pos + 1;
      return true;
    }
    if (c != '\\') {
      return fail("control character (\\u0000-\\u001F) found while parsing a string", pos);
    }

    const size_t escape = pos;
    // Without this check, a backslash as the last byte would make the next line read past the
    // text.
    if (pos + 1 == n) return fail("EOF while parsing a string", n);
    char letter = text_[pos + 1];
    pos += 2;
    // Each `continue` goes back to the outer loop for the next run; only `u` leaves the switch, to
    // the code that reads its digits.
    switch (letter) {
      case '"': out += '"'; continue;
      case '\\': out += '\\'; continue;
      case '/': out += '/'; continue;
      case 'b': out += '\b'; continue;
      case 'f': out += '\f'; continue;
      case 'n': out += '\n'; continue;
      case 'r': out += '\r'; continue;
      case 't': out += '\t'; continue;
      case 'u': break;
      default: return fail("invalid escape", escape);
    }
    unsigned unit;
    if (!read_hex_unit(pos, escape, unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("invalid unicode code point", escape);
    uint32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A leading surrogate stands for a character only together with the
      // trailing-surrogate escape right after it.
      if (pos == n || (text_[pos] == '\\' && pos + 1 == n)) {
        return fail("EOF while parsing a string", n);
      }
      if (text_[pos] != '\\' || text_[pos + 1] != 'u') {
        return fail("lone leading surrogate in hex escape", escape);
      }
      size_t second = pos;
      pos += 2;
      unsigned low;
      if (!read_hex_unit(pos, second, low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape", escape);
      cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, cp);
  }
}

// What follows the word is not looked at: of `truex`, `true` is accepted and the `x` is left for
// the caller's next check to refuse.
bool JsonReader::read_literal(std::string_view word) {
  size_t start = pos_;
  for (char expected : word) {
    if (pos_ == text_.size()) return fail_here("EOF while parsing a value");
    if (text_[pos_] != expected) return fail("expected ident", start);
    ++pos_;
  }
  return true;
}

// The cursor must be on a byte of the text, as the first test reads it without a bounds check.
// Scanning uses `p`, so a malformed number leaves pos_ where it was.
bool JsonReader::read_number(std::string_view& number, bool& is_integer) {
  const size_t start = pos_;
  const size_t n = text_.size();
  size_t p = pos_;
  bool integer = true;
  auto digits = [&] {
    while (p < n && is_digit(text_[p])) ++p;
  };
  if (text_[p] == '-') ++p;
  if (p == n || !is_digit(text_[p])) return fail("invalid number", start);
  if (text_[p] == '0') {
    ++p;
    if (p < n && is_digit(text_[p])) return fail("invalid number", start);  // leading zero
  } else {
    digits();
  }
  if (p < n && text_[p] == '.') {
    integer = false;
    ++p;
    if (p == n || !is_digit(text_[p])) return fail("invalid number", start);
    digits();
  }
  if (p < n && (text_[p] == 'e' || text_[p] == 'E')) {
    integer = false;
    ++p;
    if (p < n && (text_[p] == '+' || text_[p] == '-')) ++p;
    if (p == n || !is_digit(text_[p])) return fail("invalid number", start);
    digits();
  }
  std::string_view token = text_.substr(start, p - start);
  double value;
  // The converted value is dropped; the conversion serves only to check the range. 1e400 has order
  // 400 and is refused, while 1e-400 has order -400 and passes.
  const std::errc ec = platform::parse_double(token, value);
  // The conversion reports underflow and overflow alike; only a number too
  // large for a double is out of range (a tiny one is simply close to 0).
  if (ec == std::errc::result_out_of_range && decimal_order(token) >= 0) {
    return fail("number out of range", start);
  }
  pos_ = p;
  // This is a view into the reader's text, valid only as long as that text is.
  number = token;
  is_integer = integer;
  return true;
}

bool JsonReader::string_value(std::string& out) {
  if (peek() != '"') return invalid_type("a string");
  return read_string(out);
}

bool JsonReader::unsigned_value(uint64_t max, uint64_t& out) {
  int c = peek();
  if (c < '0' || c > '9') return invalid_type("an unsigned integer");
  // Plain decimal digits only; anything that makes it another kind of number
  // (a fraction, an exponent, a leading zero) is described as found.
  const size_t start = pos_;
  size_t end = start;
  uint64_t value = 0;
  bool overflow = false;
  while (end < text_.size() && is_digit(text_[end])) {
    uint64_t digit = static_cast<uint64_t>(text_[end] - '0');
    if (value > (max - digit) / 10) overflow = true;
    if (!overflow) value = value * 10 + digit;
    // Scanning goes on after an overflow so that `end` reaches the byte that tells a plain integer
    // from a fraction or exponent.
    ++end;
  }
  bool plain = end - start == 1 || text_[start] != '0';
  if (end < text_.size() && (text_[end] == '.' || text_[end] == 'e' || text_[end] == 'E')) plain = false;
  // The kind is judged before the size. The cursor is still at the first digit, so the whole token
  // is read again: 1.5 is described as a floating point, and 007 fails as an invalid number.
  if (!plain) return invalid_type("an unsigned integer");
  if (overflow) return fail("number out of range (at most " + std::to_string(max) + ")", start);
  pos_ = end;
  out = value;
  return true;
}

bool JsonReader::end() {
  if (peek() != kEnd) return fail_here("trailing characters");
  return true;
}

// Scalars are consumed, but for an array or object the cursor stays on the opening byte.
bool JsonReader::describe_value(std::string& found) {
  int c = peek();
  switch (c) {
    case kEnd: return fail_here("EOF while parsing a value");
    case '[': found = "sequence"; return true;
    case '{': found = "map"; return true;
    case '"': {
      std::string text;
      if (!read_string(text)) return false;
      // Quoting escapes the decoded text again, so a newline in it cannot split the message.
      found = "string " + json_quote(text);
      return true;
    }
    case 't': found = "boolean `true`"; return read_literal("true");
    case 'f': found = "boolean `false`"; return read_literal("false");
    case 'n': found = "null"; return read_literal("null");
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        std::string_view number;
        bool integer;
        if (!read_number(number, integer)) return false;
        found = (integer ? "integer `" : "floating point `") + std::string(number) + "`";
        return true;
      }
      return fail_here("expected value");
  }
}

bool JsonReader::invalid_type(std::string_view expected) {
  // Taken first because describing a scalar moves the cursor past it. The value's first byte must
  // already be at the cursor, since offset() skips no whitespace.
  size_t start = offset();
  std::string found;
  // A value with a fault of its own has already recorded it, and that is reported instead of the
  // type.
  if (!describe_value(found)) return false;
  return fail("invalid type: " + found + ", expected " + std::string(expected), start);
}

bool JsonReader::begin(char open, std::string_view expected, bool& empty) {
  int c = peek();
  if (c != open) return invalid_type(expected);
  bump();
  c = peek();
  empty = c == (open == '{' ? '}' : ']');
  if (empty) bump();
  // An array cut off here would otherwise reach the element reader as a missing value; object()
  // makes its own check for the end before each key.
  if (c == kEnd && open == '[') return fail_here("EOF while parsing a list");
  return true;
}

bool JsonReader::after_member(char close, bool& done) {
  int c = peek();
  if (c == ',') {
    bump();
    // The peek() also moves the cursor to the closing byte, so for `[1,]` the failure points at
    // column 4, the bracket.
    if (peek() == close) return fail_here("trailing comma");
    done = false;
    return true;
  }
  if (c == close) {
    bump();
    done = true;
    return true;
  }
  if (c == kEnd) return fail_here(std::string("EOF while parsing ") + (close == '}' ? "an object" : "a list"));
  return fail_here(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`");
}

bool JsonReader::check_key(std::span<const std::string_view> known, const std::string& key, size_t key_offset,
                           uint64_t& seen_known, std::vector<std::string>& seen_any, size_t& index) {
  // With no fixed list there is no index to mark, so the names themselves are kept and compared.
  if (known.empty()) {
    for (const std::string& k : seen_any) {
      if (k == key) return fail("duplicate field `" + key + "`", key_offset);
    }
    seen_any.push_back(key);
    index = 0;
    return true;
  }
  index = 0;
  while (index < known.size() && known[index] != key) ++index;
  if (index == known.size()) {
    std::string message = "unknown field `" + key + "`, expected one of ";
    for (size_t i = 0; i < known.size(); ++i) {
      message += i == 0 ? "`" : ", `";
      message += known[i];
      message += '`';
    }
    return fail(std::move(message), key_offset);
  }
  // Objects with known keys have a handful of them: one bit each.
  uint64_t bit = index < 64 ? uint64_t{1} << index : 0;
  if (seen_known & bit) return fail("duplicate field `" + key + "`", key_offset);
  seen_known |= bit;
  return true;
}

std::string json_quote(std::string_view text) {
  std::string out;
  // Room for the text and its two quotes; escapes may still make the string grow.
  out.reserve(text.size() + 2);
  append_json_string(out, text);
  return out;
}

}  // namespace tessaron
