// Numbers, strings and templates.
#include <bit>

#include "detect/syntax/lexer.h"

namespace tessaron {

namespace {
// Letters go on past hexadecimal, so `g` gives 16 and fails a `>= base` test even in base 16. The
// 99 is above each base used here and turns away everything else, `_` included.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}
}  // namespace

// Digits of `base` with optional single `_` separators between digits;
// returns the position after them (fails on a misplaced separator).
uint32_t Lexer::scan_digits(uint32_t pos, int base, bool allow_separators) {
  bool last_digit = false;
  while (pos < size_) {
    char c = src_[pos];
    if (c == '_' && allow_separators) {
      // A separator needs a digit of this base on both sides: `1__2` and `1_` fail here, and so
      // does `0x_1`, because last_digit starts out false. With separators allowed, callers must
      // test log_.gave_up before using the result, since size_ looks like a normal end.
      if (!last_digit || pos + 1 >= size_ || digit_value(src_[pos + 1]) >= base) {
        fail(pos, msg::kBadNumber);
        return size_;
      }
      last_digit = false;
      ++pos;
      continue;
    }
    if (digit_value(c) >= base) break;
    last_digit = true;
    ++pos;
  }
  return pos;
}

void Lexer::scan_number() {
  uint32_t start = s_.pos;
  uint32_t p = start;
  // Plain decimal integers (no leading zero but 0 itself), the most common
  // numbers, without the general scan: digits and then a byte that neither
  // continues the number nor starts an identifier.
  while (p < size_ && src_[p] >= '0' && src_[p] <= '9') ++p;
  if (p > start && (src_[start] != '0' || p == start + 1)) {
    unsigned char next = p < size_ ? static_cast<unsigned char>(src_[p]) : ' ';
    if (next < 0x80 && next != '.' && next != '\\' && !chars::is_id_part_ascii(next)) {
      s_.token.value = std::string_view(src_ + start, p - start);
      set_token(TokenKind::kNumber, p);
      return;
    }
  }
  p = start;
  TokenKind kind = TokenKind::kNumber;
  char c0 = src_[p];
  char c1 = p + 1 < size_ ? src_[p + 1] : '\0';
  if (c0 == '0' && (c1 == 'x' || c1 == 'X' || c1 == 'o' || c1 == 'O' || c1 == 'b' || c1 == 'B')) {
    int base = (c1 == 'x' || c1 == 'X') ? 16 : (c1 == 'o' || c1 == 'O') ? 8 : 2;
    uint32_t digits = p + 2;
    p = scan_digits(digits, base, true);
    if (log_.gave_up) return;
    if (p == digits) return fail(start, msg::kBadNumber);
    if (p < size_ && src_[p] == 'n') {
      ++p;
      kind = TokenKind::kBigInt;
    }
  } else if (c0 == '0' && c1 >= '0' && c1 <= '9') {
    // Legacy octal (017) or a decimal with a leading zero (08, 09.5).
    p = start + 1;
    bool octal = true;
    while (p < size_ && src_[p] >= '0' && src_[p] <= '9') {
      if (src_[p] >= '8') octal = false;
      ++p;
    }
    s_.token.flags |= token_flags::kLegacyOctal;
    if (!octal) {
      // The integer part takes no separators, the fraction and the
      // exponent do (`09.1_1`, `09e1_1`).
      if (p < size_ && src_[p] == '.') {
        p = scan_digits(p + 1, 10, true);
        if (log_.gave_up) return;
      }
      if (p < size_ && (src_[p] == 'e' || src_[p] == 'E')) {
        uint32_t q = p + 1;
        if (q < size_ && (src_[q] == '+' || src_[q] == '-')) ++q;
        uint32_t e = scan_digits(q, 10, true);
        if (log_.gave_up) return;
        if (e == q) return fail(start, msg::kBadNumber);
        p = e;
      }
    }
  } else {
    bool fraction_or_exponent = false;
    if (c0 != '.') {
      p = scan_digits(p, 10, true);
      if (log_.gave_up) return;
    }
    if (p < size_ && src_[p] == '.') {
      fraction_or_exponent = true;
      uint32_t q = p + 1;
      if (q < size_ && src_[q] == '_') return fail(q, msg::kBadNumber);
      p = scan_digits(q, 10, true);
      if (log_.gave_up) return;
    }
    if (p < size_ && (src_[p] == 'e' || src_[p] == 'E')) {
      fraction_or_exponent = true;
      uint32_t q = p + 1;
      if (q < size_ && (src_[q] == '+' || src_[q] == '-')) ++q;
      if (q >= size_ || digit_value(src_[q]) >= 10) return fail(start, msg::kBadNumber);
      p = scan_digits(q, 10, true);
      if (log_.gave_up) return;
    }
    if (p < size_ && src_[p] == 'n') {
      if (fraction_or_exponent || (src_[start] == '0' && p - start > 1)) return fail(start, msg::kBadNumber);
      ++p;
      kind = TokenKind::kBigInt;
    }
  }
  if (p < size_) {
    unsigned char c = static_cast<unsigned char>(src_[p]);
    if (chars::is_id_part_ascii(c) || c == '\\') return fail(p, msg::kIdentifierAfterNumber);
    if (c >= 0x80) {
      uint32_t len = 0;
      int32_t cp = decode_utf8(src_ + p, src_ + size_, len);
      if (cp >= 0 && chars::is_unicode_id_char(cp)) return fail(p, msg::kIdentifierAfterNumber);
    }
  }
  s_.token.value = std::string_view(src_ + start, p - start);
  set_token(kind, p);
}

void Lexer::scan_string(char quote) {
  uint32_t start = s_.pos;
  uint32_t p = start + 1;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src_);
  for (;;) {
    // Sixteen bytes at a time up to one that may end the string or start an
    // escape.
    while (p + 16 <= size_) {
      // The lowest set bit is taken as the offset of the first stop byte. When fewer than sixteen
      // bytes remain, the code below reads them one at a time, which keeps the wide read inside
      // the text.
      uint32_t stops = bytes_among16(src_ + p, quote, '\\', '\n', '\r');
      if (stops != 0) {
        p += static_cast<uint32_t>(std::countr_zero(stops));
        break;
      }
      p += 16;
    }
    if (p >= size_) return fail(start, msg::kUnterminatedString);
    unsigned char c = s[p];
    if (c == static_cast<unsigned char>(quote)) break;
    if (c == '\\') {
      s_.token.flags |= token_flags::kEscaped;
      if (p + 1 >= size_) return fail(start, msg::kUnterminatedString);
      unsigned char e = s[p + 1];
      if (e >= '0' && e <= '9') {
        // "\0" not followed by a digit is the NUL escape; the rest are
        // legacy octal escapes (or \8 \9), refused in strict code.
        if (!(e == '0' && !(p + 2 < size_ && s[p + 2] >= '0' && s[p + 2] <= '9'))) {
          s_.token.flags |= token_flags::kLegacyOctal;
        }
        p += 2;
      } else if (e == 'x') {
        auto hex = [&](uint32_t i) { return i < size_ && digit_value(src_[i]) < 16; };
        if (!hex(p + 2) || !hex(p + 3)) return fail(p, msg::kBadEscape);
        p += 4;
      } else if (e == 'u') {
        uint32_t q = p;
        if (read_unicode_escape(q) < 0) return fail(p, msg::kBadEscape);
        p = q;
      } else if (e == '\r') {
        p += (p + 2 < size_ && s[p + 2] == '\n') ? 3 : 2;
      } else {
        // This also takes a backslash before LF, a line continuation. Before a multi-byte
        // character it skips just the first byte; the others are 0x80 or above and match no stop.
        p += 2;
      }
      continue;
    }
    if (c == '\n' || c == '\r') return fail(start, msg::kUnterminatedString);
    ++p;
  }
  s_.token.value = std::string_view(src_ + start + 1, p - start - 1);
  set_token(TokenKind::kString, p + 1);
}

std::string_view Lexer::decode_string(std::string_view raw, bool has_escapes) {
  if (!has_escapes) return raw;
  // The decoded text is never longer than the raw text.
  char* out = arena_.make_array<char>(raw.size());
  uint32_t len = 0;
  size_t i = 0;
  auto hexv = [&](size_t at) { return at < raw.size() ? digit_value(raw[at]) : 99; };
  while (i < raw.size()) {
    char c = raw[i];
    if (c != '\\' || i + 1 >= raw.size()) {
      out[len++] = c;
      ++i;
      continue;
    }
    char e = raw[i + 1];
    i += 2;
    switch (e) {
      case 'n': out[len++] = '\n'; break;
      case 't': out[len++] = '\t'; break;
      case 'r': out[len++] = '\r'; break;
      case 'b': out[len++] = '\b'; break;
      case 'f': out[len++] = '\f'; break;
      case 'v': out[len++] = '\v'; break;
      case '\r':
        if (i < raw.size() && raw[i] == '\n') ++i;
        break;
      case '\n': break;
      case 'x': {
        int32_t cp = hexv(i) * 16 + hexv(i + 1);
        i += 2;
        len += encode_utf8(static_cast<uint32_t>(cp), out + len);
        break;
      }
      case 'u': {
        int32_t cp = 0;
        if (i < raw.size() && raw[i] == '{') {
          ++i;
          while (i < raw.size() && raw[i] != '}') cp = cp * 16 + hexv(i++);
          ++i;
        } else {
          for (int k = 0; k < 4; ++k) cp = cp * 16 + hexv(i++);
        }
        // A lone surrogate cannot be written as UTF-8; a pair is joined.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 5 < raw.size() + 0 && raw[i] == '\\' && raw[i + 1] == 'u' &&
            raw[i + 2] != '{') {
          int32_t lo = 0;
          for (int k = 0; k < 4; ++k) lo = lo * 16 + hexv(i + 2 + static_cast<size_t>(k));
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            i += 6;
          }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        len += encode_utf8(static_cast<uint32_t>(cp), out + len);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          int32_t v = e - '0';
          // Three octal digits go up to `\377`, which is 255. `\400` is read as `\40`, which is
          // 32, followed by the character `0`.
          int max_more = e <= '3' ? 2 : 1;
          for (int k = 0; k < max_more && i < raw.size() && raw[i] >= '0' && raw[i] <= '7'; ++k) {
            v = v * 8 + (raw[i++] - '0');
          }
          len += encode_utf8(static_cast<uint32_t>(v), out + len);
        } else {
          // Any other character stands for itself (including multi-byte
          // ones: their bytes are copied one by one).
          out[len++] = e;
        }
        break;
    }
  }
  return {out, len};
}

// For `a${x}b` in backticks the first scan gives a head with the value `a`, ending after the `${`,
// so that next() reads `x`; a continuation from the `}` then gives a tail with the value `b`.
// Escapes are not checked here because a tagged template may hold invalid ones; parse_template()
// checks the others.
void Lexer::scan_template(uint32_t body_start, bool continuation) {
  uint32_t start = body_start - 1;  // the opening ` or the } that resumes the template
  uint32_t p = body_start;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src_);
  for (;;) {
    // Sixteen bytes at a time up to one that may end the text or start a
    // substitution or an escape.
    while (p + 16 <= size_) {
      // Three bytes matter here, so the backtick fills the fourth slot as well. A `$` without a
      // `{` after it is also a stop and is stepped over at the bottom of the loop.
      uint32_t stops = bytes_among16(src_ + p, '`', '$', '\\', '`');
      if (stops != 0) {
        p += static_cast<uint32_t>(std::countr_zero(stops));
        break;
      }
      p += 16;
    }
    if (p >= size_) return fail(start, msg::kUnterminatedTemplate);
    unsigned char c = s[p];
    if (c == '`') {
      s_.token.value = std::string_view(src_ + body_start, p - body_start);
      s_.token.start = start;
      set_token(continuation ? TokenKind::kTemplateTail : TokenKind::kNoSubstitutionTemplate, p + 1);
      return;
    }
    if (c == '$' && p + 1 < size_ && s[p + 1] == '{') {
      s_.token.value = std::string_view(src_ + body_start, p - body_start);
      s_.token.start = start;
      set_token(continuation ? TokenKind::kTemplateMiddle : TokenKind::kTemplateHead, p + 2);
      return;
    }
    if (c == '\\') {
      // The byte after a backslash can neither end the template nor open a substitution. If the
      // backslash is the last byte, p passes size_ and the unterminated case catches it on the
      // next turn.
      p += 2;
      continue;
    }
    ++p;
  }
}

}  // namespace tessaron
