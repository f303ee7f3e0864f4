#include "detect/text_regions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/byte_lanes.h"
#include "common/one_of.h"

namespace tessaron {
namespace {

enum Kind : uint8_t { kOther, kSpace, kWordByte, kDigit };

constexpr std::array<uint8_t, 256> kKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (int c = 'a'; c <= 'z'; ++c) kinds[c] = kWordByte;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[c] = kWordByte;
  for (int c = '0'; c <= '9'; ++c) kinds[c] = kDigit;
  kinds['_'] = kWordByte;
  kinds['$'] = kWordByte;
  for (char c : {' ', '\t', '\n', '\r', '\v', '\f'}) kinds[static_cast<uint8_t>(c)] = kSpace;
  return kinds;
}();

constexpr std::array<bool, 256> kWordBytes = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c) word[c] = kKinds[c] == kWordByte || kKinds[c] == kDigit;
  return word;
}();

bool is_word_byte(uint8_t c) { return kWordBytes[c]; }

// U+2028 and U+2029, which end a line as LF does.
bool is_line_separator(std::string_view text, size_t i) {
  return i + 2 < text.size() && static_cast<uint8_t>(text[i]) == 0xE2 && static_cast<uint8_t>(text[i + 1]) == 0x80 &&
         (static_cast<uint8_t>(text[i + 2]) & 0xFE) == 0xA8;
}

// Lanes of the blanks a run of them is made of: ' ', and '\t' to '\r'.
inline uint32_t blank_bits16(const uint8_t* p) {
  Bytes16 v = load16(p);
  return lane_bits(lanes_equal(v, ' ') | lanes_in_range(v, '\t', 5));
}

// The first place from `i` on, in steps of sixteen bytes while sixteen
// are left, where one of a, b, c and d may stand: where one does, or where
// fewer than sixteen bytes are left (read byte by byte from there).
inline size_t skip_to_any(const uint8_t* s, size_t n, size_t i, char a, char b, char c, char d) {
  while (i + 16 <= n) {
    uint32_t bits = bytes_among16(reinterpret_cast<const char*>(s + i), a, b, c, d);
    if (bits != 0) return i + static_cast<size_t>(std::countr_zero(bits));
    i += 16;
  }
  return i;
}

// The end of the run of word bytes from `i`.
inline size_t word_end(const uint8_t* s, size_t n, size_t i) {
  while (i + 16 <= n) {
    uint32_t k = ascii_word_bytes16(reinterpret_cast<const char*>(s + i));
    i += k;
    if (k < 16) return i;
  }
  while (i < n && is_word_byte(s[i])) ++i;
  return i;
}

// One past the quote that closes the string literal opened at `quote`, or
// 0 when no quote does before `n` or a line break comes first (no string
// of valid code).
inline size_t string_end(const uint8_t* s, size_t n, size_t quote) {
  size_t i = quote + 1;
  while (i < n) {
    i = skip_to_any(s, n, i, static_cast<char>(s[quote]), '\\', '\n', '\r');
    if (i >= n || s[i] == '\n' || s[i] == '\r') return 0;
    if (s[i] == s[quote]) return i + 1;
    if (s[i] != '\\') {
      ++i;  // a byte of the last ones, which skip_to_any leaves to be read one by one
    } else {
      // The backslash, then the escaped byte or a line break of two bytes.
      i += i + 2 < n && s[i + 1] == '\r' && s[i + 2] == '\n' ? 3 : 2;
    }
  }
  return 0;
}

// The line break that ends a line comment whose text begins at `i`, or `n`
// when none does before it.
inline size_t line_comment_end(std::string_view text, size_t n, size_t i) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  for (;; ++i) {
    i = skip_to_any(s, n, i, '\n', '\r', '\xE2', '\n');
    if (i >= n || s[i] == '\n' || s[i] == '\r' || is_line_separator(text, i)) return i;
  }
}

// One past the `*/` that ends a block comment whose text begins at `i`, or
// `n` when none does: the rest of the text is the comment. Sixteen places
// at a time while the two bytes of each are there.
inline size_t block_comment_end(const uint8_t* s, size_t n, size_t i) {
  for (; i + 17 <= n; i += 16) {
    const uint32_t ends = lane_bits(lanes_equal(load16(s + i), '*') & lanes_equal(load16(s + i + 1), '/'));
    if (ends != 0) return i + static_cast<size_t>(std::countr_zero(ends)) + 2;
  }
  for (; i + 1 < n; ++i) {
    if (s[i] == '*' && s[i + 1] == '/') return i + 2;
  }
  return n;
}

// Bytes that are a token of their own wherever they stand in code outside
// literals, an operator (so that a `/` after them begins a regular
// expression), and that no other token holds: the reading can begin anew
// after one.
constexpr std::array<bool, 256> kOperatorBytes = [] {
  std::array<bool, 256> bytes{};
  for (char c : {'(', '[', ';', ',', '=', ':', '?', '!', '~', '*', '%', '^', '&', '|', '@'}) {
    bytes[static_cast<uint8_t>(c)] = true;
  }
  return bytes;
}();

// A stretch of plain code shorter than this is read token by token.
constexpr size_t kLeastSkip = 32;

}  // namespace

TextRegions::Region TextRegions::at(size_t at) {
  while (pos_ <= at && !stopped_) read_one(at);
  // A read that stops leaves pos_ where it began.
  return at < pos_ ? span_ : Region::kUnknown;
}

// The first place from `from` on, before `to`, that may open or close a
// comment, a literal or a template's substitution, or stop the reading: a
// byte of / " ' ` \\, a < or - that may begin `<!--`, `-->` or JSX, a byte
// outside ASCII, a control byte but blanks, and inside a substitution {
// and }. Between `from` and it stand only names, numbers, blanks and
// punctuators.
size_t TextRegions::plain_code_end(size_t from, size_t to) const {
  const auto* s = reinterpret_cast<const uint8_t*>(text_.data());
  const size_t n = text_.size();
  const bool braces = templates_ > 0;
  size_t i = from;
  for (; i + 16 <= to; i += 16) {
    const Bytes16 v = load16(s + i);
    Bytes16 special = lanes_equal(v, '/') | lanes_equal(v, '"') | lanes_equal(v, '\'') | lanes_equal(v, '`') |
                      lanes_equal(v, '\\') | lanes_equal(v, 0x7F) |
                      (lanes_in_range(v, 0, 0x20) & ~lanes_in_range(v, '\t', 5));
    if (braces) special |= lanes_equal(v, '{') | lanes_equal(v, '}');
    uint32_t bits = lane_bits(special | v);
    // `<` and `-` only where they may begin `<!--`, `-->` or JSX.
    for (uint32_t maybe = lane_bits(lanes_equal(v, '<') | lanes_equal(v, '-')); maybe != 0; maybe &= maybe - 1) {
      const size_t at = i + static_cast<size_t>(std::countr_zero(maybe));
      const uint8_t next = at + 1 < n ? s[at + 1] : 0;
      const bool may_open = s[at] == '<'
                                ? next == '!' || (jsx_ && (kKinds[next] == kWordByte || next == '>' || next >= 0x80))
                                : next == '-';
      if (may_open) {
        bits |= maybe & (~maybe + 1);
        break;
      }
    }
    if (bits != 0) return i + static_cast<size_t>(std::countr_zero(bits));
  }
  return i;
}

// Where the string literal opened by the quote at `quote` ends (one past
// its closing quote) if it ends by `to`, as read_string reads it; 0 if not.
size_t TextRegions::string_end_by(size_t quote, size_t to) const {
  return string_end(reinterpret_cast<const uint8_t*>(text_.data()), std::min(text_.size(), to), quote);
}

// Where the comment that begins at the slash at `slash` ends (the line
// break after `//`, or one past `*/`) if it begins there and ends by `to`,
// as read_slash reads it; 0 if not.
size_t TextRegions::comment_end_by(size_t slash, size_t to) const {
  const auto* s = reinterpret_cast<const uint8_t*>(text_.data());
  const size_t n = std::min(text_.size(), to);
  if (slash + 1 >= n) return 0;
  if (s[slash + 1] == '/') {
    const size_t end = line_comment_end(text_, n, slash + 2);
    return end < n ? end : 0;
  }
  if (s[slash + 1] != '*') return 0;
  // Up to `n` the end is a `*/` only if the comment's last bytes are one.
  const size_t end = block_comment_end(s, n, slash + 2);
  return end >= slash + 4 && s[end - 2] == '*' && s[end - 1] == '/' ? end : 0;
}

// Reading towards a place far ahead, a stretch of plain code (see
// plain_code_end), with the string literals and comments that end in it,
// is not read
// token by token: the reading begins anew after the second last token of
// the stretch that leaves no doubt of what follows, an operator byte
// (kOperatorBytes) or a string. As such a token is one whatever stands
// before it, what the reading knows after it is what a reading from the
// start would know, and the tokens before any later one are read, not
// guessed: that token, and the last such one or a token after it.
void TextRegions::skip_plain_code(size_t target) {
  const auto* s = reinterpret_cast<const uint8_t*>(text_.data());
  // The last strings and comments of the stretch, [start, end) each; the
  // stretch is looked back over only as far as it knows them all.
  // A ring: span k (counted from the first of the stretch) at k % kKnownSpans.
  constexpr size_t kKnownSpans = 8;
  size_t span_start[kKnownSpans], span_end[kKnownSpans];
  bool span_is_string[kKnownSpans];
  size_t spans = 0, known_from = pos_;
  size_t end = plain_code_end(pos_, target);
  while (end < target) {
    const bool string = s[end] == '"' || s[end] == '\'';
    const size_t after = string ? string_end_by(end, target) : s[end] == '/' ? comment_end_by(end, target) : 0;
    if (after == 0) break;
    const size_t slot = spans % kKnownSpans;
    if (spans >= kKnownSpans) known_from = span_end[slot];  // the oldest, forgotten
    span_start[slot] = end;
    span_end[slot] = after;
    span_is_string[slot] = string;
    ++spans;
    end = plain_code_end(after, target);
  }
  const size_t oldest = spans > kKnownSpans ? spans - kKnownSpans : 0;
  plain_looked_to_ = end;
  if (end - pos_ < kLeastSkip) return;
  const bool braces_plain = templates_ == 0;  // then `{` is an operator alone
  size_t at = end, found = 0, resume = 0, token_start = 0;
  bool after_string = false;
  while (found < 2) {
    if (spans > oldest && at == span_end[(spans - 1) % kKnownSpans]) {
      const size_t slot = --spans % kKnownSpans;
      if (span_is_string[slot]) {
        ++found;
        resume = at;
        token_start = span_start[slot];
        after_string = true;
      }
      at = span_start[slot];
      continue;
    }
    if (at <= known_from) return;
    --at;
    if (kOperatorBytes[s[at]] || (braces_plain && s[at] == '{')) {
      ++found;
      resume = at + 1;
      token_start = at;
      after_string = false;
    }
  }
  pos_ = resume;
  prev_ = after_string ? Prev::kOperand : Prev::kOperator;
  last_start_ = token_start;
  last_end_ = resume;
}

void TextRegions::read_one(size_t target) {
  // A long way to `target`: plain code is passed over.
  if (!in_template_text_ && target >= pos_ + kLeastSkip && pos_ > plain_looked_to_) {
    skip_plain_code(target);
  }
  // Blanks and comments are no tokens: when `target` lies past them, the
  // token after them is read at once.
  for (;;) {
    span_start_ = pos_;
    blank_ = false;
    if (in_template_text_) {
      read_template_text();
    } else {
      read_code();
    }
    if (pos_ > span_start_ && !blank_ && span_ != Region::kComment) {
      two_before_start_ = before_start_;
      two_before_end_ = before_end_;
      before_start_ = last_start_;
      before_end_ = last_end_;
      last_start_ = span_start_;
      last_end_ = pos_;
      return;
    }
    if (pos_ > target || stopped_) return;
  }
}

void TextRegions::read_code() {
  const auto* s = reinterpret_cast<const uint8_t*>(text_.data());
  const size_t n = text_.size();
  const uint8_t c = s[pos_];
  span_ = Region::kCode;
  switch (kKinds[c]) {
    case kSpace:
      ++pos_;
      if (pos_ < n && kKinds[s[pos_]] == kSpace) {
        // A longer run (a line's indent): sixteen bytes at a time.
        while (pos_ + 16 <= n) {
          uint32_t k = static_cast<uint32_t>(std::countr_zero(~blank_bits16(s + pos_)));
          pos_ += k;
          if (k < 16) break;
        }
        while (pos_ < n && kKinds[s[pos_]] == kSpace) ++pos_;
      }
      blank_ = true;
      return;
    case kWordByte:
    case kDigit: return read_word();
    default: break;
  }
  if (c >= 0x80) {
    if (is_line_separator(text_, pos_)) {
      pos_ += 3;  // a line break, as LF is
      blank_ = true;
      return;
    }
    if (pos_ == 0 && text_.starts_with("\xEF\xBB\xBF")) {
      pos_ = 3;  // a byte order mark
      blank_ = true;
      return;
    }
    return stop();  // no guess at other bytes outside ASCII
  }
  const uint8_t next = pos_ + 1 < n ? s[pos_ + 1] : 0;
  switch (c) {
    case '/': return read_slash();
    case '"':
    case '\'': return read_string();
    case '`':
      ++pos_;
      span_ = Region::kTemplateText;
      in_template_text_ = true;
      return;
    case '#':
      if (pos_ == 0 && next == '!') {
        // The hashbang line, a comment to the end of the first line.
        while (pos_ < n && s[pos_] != '\n' && s[pos_] != '\r' && !is_line_separator(text_, pos_)) ++pos_;
        span_ = Region::kComment;
        return;
      }
      break;
    case '.':
      if (kKinds[next] == kDigit) return read_word();
      if (next == '.' && pos_ + 2 < n && s[pos_ + 2] == '.') {
        pos_ += 3;
        prev_ = Prev::kOperator;
        return;
      }
      ++pos_;
      prev_ = Prev::kDot;
      return;
    case '{':
      if (templates_ > 0) ++braces_[templates_ - 1];
      ++pos_;
      prev_ = Prev::kOperator;
      return;
    case '}':
      ++pos_;
      if (templates_ > 0) {
        if (braces_[templates_ - 1] == 0) {
          // The end of a substitution: the template's text goes on.
          --templates_;
          in_template_text_ = true;
          return;
        }
        --braces_[templates_ - 1];
      }
      prev_ = Prev::kUnsure;  // a block's end or an object's
      return;
    case ')':
    case '>':
      ++pos_;
      prev_ = Prev::kUnsure;
      return;
    case ']':
      ++pos_;
      prev_ = Prev::kOperand;
      return;
    case '+':
    case '-':
      // `-->` may begin a comment to the line's end (outside modules, at a
      // line's start): no guess.
      if (c == '-' && next == '-' && pos_ + 2 < n && s[pos_ + 2] == '>') return stop();
      if (next == c) {
        pos_ += 2;
        prev_ = Prev::kUnsure;  // postfix or prefix
        return;
      }
      break;
    case '<':
      if (jsx_ && (kKinds[next] == kWordByte || next == '>' || next >= 0x80)) return stop();
      // `<!--` begins a comment to the line's end outside modules.
      if (next == '!' && pos_ + 3 < n && s[pos_ + 2] == '-' && s[pos_ + 3] == '-') return stop();
      break;
    default: break;
  }
  // An escape or a control byte: no guess.
  if (c == '\\' || c < 0x20 || c == 0x7F) return stop();
  ++pos_;
  prev_ = Prev::kOperator;
}

void TextRegions::read_word() {
  const auto* s = reinterpret_cast<const uint8_t*>(text_.data());
  const size_t n = text_.size();
  const size_t start = pos_;
  if (kKinds[s[start]] == kDigit || s[start] == '.') {
    // A number: digits, letters (hex, exponents, suffixes), separators and
    // dots, read as one operand.
    while (pos_ < n && (is_word_byte(s[pos_]) || s[pos_] == '.')) ++pos_;
    prev_ = Prev::kOperand;
    return;
  }
  pos_ = word_end(s, n, pos_);
  if (pos_ < n && (s[pos_] == '\\' || s[pos_] >= 0x80)) {
    pos_ = start;
    return stop();
  }
  // A property's name is an operand whatever it spells; any other word is
  // looked at only if a `/` follows it.
  prev_ = prev_ == Prev::kDot ? Prev::kOperand : Prev::kWord;
  word_start_ = start;
  word_end_ = pos_;
}

TextRegions::Prev TextRegions::word_before_slash() const {
  std::string_view word = text_.substr(word_start_, word_end_ - word_start_);
  if (is_one_of(word, {"return", "typeof", "instanceof", "in", "new", "delete", "void", "throw", "case", "do", "else",
                       "default", "extends"})) {
    return Prev::kOperator;
  }
  if (is_one_of(word, {"await", "yield", "of", "let", "async", "get", "set", "static"})) {
    return Prev::kUnsure;  // a keyword or a name, as the context decides
  }
  return Prev::kOperand;
}

void TextRegions::read_slash() {
  const auto* s = reinterpret_cast<const uint8_t*>(text_.data());
  const size_t n = text_.size();
  const uint8_t next = pos_ + 1 < n ? s[pos_ + 1] : 0;
  if (next == '/') {
    pos_ = line_comment_end(text_, n, pos_ + 2);
    span_ = Region::kComment;
    return;
  }
  if (next == '*') {
    pos_ = block_comment_end(s, n, pos_ + 2);
    span_ = Region::kComment;
    return;
  }
  if (prev_ == Prev::kWord) prev_ = word_before_slash();
  if (prev_ == Prev::kOperand) {
    ++pos_;  // division
    prev_ = Prev::kOperator;
    return;
  }
  if (prev_ != Prev::kNone && prev_ != Prev::kOperator) return stop();
  // A regular expression, to its closing slash outside a class, then its
  // flags.
  size_t i = pos_ + 1;
  bool in_class = false;
  for (;; ++i) {
    if (i >= n || s[i] == '\n' || s[i] == '\r' || is_line_separator(text_, i)) return stop();
    if (s[i] == '\\') {
      ++i;
      if (i >= n || s[i] == '\n' || s[i] == '\r' || is_line_separator(text_, i)) return stop();
    } else if (s[i] == '[') {
      in_class = true;
    } else if (s[i] == ']') {
      in_class = false;
    } else if (s[i] == '/' && !in_class) {
      break;
    }
  }
  ++i;
  while (i < n && is_word_byte(s[i])) ++i;
  pos_ = i;
  span_ = Region::kRegExp;
  prev_ = Prev::kOperand;
}

void TextRegions::read_string() {
  const size_t end = string_end(reinterpret_cast<const uint8_t*>(text_.data()), text_.size(), pos_);
  if (end == 0) return stop();  // a line break or the text's end first: no string of valid code
  pos_ = end;
  span_ = Region::kString;
  prev_ = Prev::kOperand;
}

void TextRegions::read_template_text() {
  const auto* s = reinterpret_cast<const uint8_t*>(text_.data());
  const size_t n = text_.size();
  span_ = Region::kTemplateText;
  for (size_t i = pos_; i < n; ++i) {
    i = skip_to_any(s, n, i, '`', '\\', '$', '$');
    if (i >= n) break;
    if (s[i] == '`') {
      pos_ = i + 1;
      in_template_text_ = false;
      prev_ = Prev::kOperand;
      return;
    }
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '$' && i + 1 < n && s[i + 1] == '{') {
      if (templates_ == kMaxTemplates) return stop();
      braces_[templates_++] = 0;
      pos_ = i + 2;
      in_template_text_ = false;
      prev_ = Prev::kOperator;
      return;
    }
  }
  stop();
}

}  // namespace tessaron
