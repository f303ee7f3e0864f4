// The two JSX scans: children (text up to `{` or `<`) and tag contents
// (names that may hold `-`, strings without escapes, one-character
// punctuators).
#include <bit>

#include "detect/syntax/lexer.h"

namespace tessaron {

// No trivia is skipped here, so whitespace between tags becomes part of the text token, which
// starts exactly at s_.pos.
void Lexer::next_jsx_child() {
  if (stop_if_over_limit()) return;
  s_.prev_end = s_.token.end;
  uint32_t start = s_.pos;
  s_.token.flags = 0;
  s_.token.start = start;
  s_.token.value = {};
  if (start >= size_) return set_token(TokenKind::kEndOfFile, size_);
  char c = src_[start];
  if (c == '<') return set_token(TokenKind::kLt, start + 1);
  if (c == '{') return set_token(TokenKind::kLBrace, start + 1);
  // Sixteen bytes at a time while they last, then byte by byte.
  uint32_t p = start + 1;
  // The byte at start is known to be neither stop, so the search begins one further on and a text
  // token holds at least one byte.
  for (;;) {
    if (p + 16 > size_) {
      while (p < size_ && src_[p] != '<' && src_[p] != '{') ++p;
      break;
    }
    // The helper takes four candidates, so the two stops are passed twice.
    const uint32_t stops = bytes_among16(src_ + p, '<', '{', '<', '{');
    if (stops != 0) {
      // The lowest set bit is the first stop: a mask of 0b1000 moves p on by 3.
      p += static_cast<uint32_t>(std::countr_zero(stops));
      break;
    }
    p += 16;
  }
  s_.token.value = std::string_view(src_ + start, p - start);
  set_token(TokenKind::kJsxText, p);
}

void Lexer::next_jsx_tag() {
  if (stop_if_over_limit()) return;
  s_.prev_end = s_.token.end;
  uint8_t flags = skip_trivia(0);
  // The token is left untouched when skipping trivia gave up.
  if (log_.gave_up) return;
  uint32_t start = s_.pos;
  s_.token.flags = flags;
  s_.token.start = start;
  s_.token.value = {};
  if (start >= size_) return set_token(TokenKind::kEndOfFile, size_);
  unsigned char c = static_cast<unsigned char>(src_[start]);
  if (chars::is_id_start_ascii(c) || c >= 0x80 || c == '\\') {
    // A JSX name: an identifier that may also hold '-' after its start.
    uint32_t p = start;
    while (p < size_) {
      unsigned char d = static_cast<unsigned char>(src_[p]);
      if (chars::is_id_part_ascii(d) || (d == '-' && p > start)) {
        ++p;
      } else if (d >= 0x80) {
        uint32_t len = 0;
        int32_t cp = decode_utf8(src_ + p, src_ + size_, len);
        if (cp < 0 || !chars::is_unicode_id_char(cp)) break;
        p += len;
      } else {
        break;
      }
    }
    // No progress means that the first character cannot be in a name, for instance a malformed
    // UTF-8 sequence.
    if (p == start) return fail(start, msg::kUnexpectedCharacter);
    s_.token.value = std::string_view(src_ + start, p - start);
    return set_token(TokenKind::kIdentifier, p);
  }
  switch (c) {
    case '"':
    case '\'': {
      uint32_t p = start + 1;
      while (p < size_ && src_[p] != static_cast<char>(c)) ++p;
      // Line feeds and backslashes are ordinary characters here; running out of text is what makes
      // the string fail.
      if (p >= size_) return fail(start, msg::kUnterminatedString);
      // The value leaves out both quotes, while the token ends after the closing one: `"ab"` at 10
      // gives a value at 11 to 13 and an end of 14.
      s_.token.value = std::string_view(src_ + start + 1, p - start - 1);
      return set_token(TokenKind::kString, p + 1);
    }
    case '<': return set_token(TokenKind::kLt, start + 1);
    case '>': return set_token(TokenKind::kGt, start + 1);
    case '/': return set_token(TokenKind::kSlash, start + 1);
    case '{': return set_token(TokenKind::kLBrace, start + 1);
    case '}': return set_token(TokenKind::kRBrace, start + 1);
    case '=': return set_token(TokenKind::kEq, start + 1);
    case ':': return set_token(TokenKind::kColon, start + 1);
    case '.': return set_token(TokenKind::kDot, start + 1);
    default: return fail(start, msg::kUnexpectedCharacter);
  }
}

}  // namespace tessaron
