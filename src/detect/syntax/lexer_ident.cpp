// Identifiers, keywords, private names and the character classes they use.
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "detect/syntax/lexer.h"

namespace tessaron {

namespace chars {

bool is_unicode_whitespace(int32_t cp) {
  return cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
         cp == 0xFEFF;
}

bool is_line_terminator(int32_t cp) { return cp == 0x2028 || cp == 0x2029; }

bool is_unicode_id_char(int32_t cp) {
  if (cp < 0x80 || is_unicode_whitespace(cp) || is_line_terminator(cp) || cp == 0x85) return false;
  // Without the full Unicode tables, refuse the blocks of punctuation and
  // symbols that never hold identifier characters, so that such stray
  // characters are errors; letters of every script are accepted.
  static constexpr struct {
    int32_t first;
    int32_t last;
  } kNotIdentifier[] = {
      {0x00A1, 0x00A9}, {0x00AB, 0x00B4},   {0x00B6, 0x00B6}, {0x00B8, 0x00B9}, {0x00BB, 0x00BF}, {0x00D7, 0x00D7},
      {0x00F7, 0x00F7}, {0x2010, 0x203E},   {0x2041, 0x2053}, {0x2055, 0x205E}, {0x2190, 0x23FF}, {0x2500, 0x27BF},
      {0x2900, 0x2BFF}, {0x3001, 0x3004},   {0x3008, 0x3020}, {0xFE10, 0xFE19}, {0xFE30, 0xFE32}, {0xFE35, 0xFE4C},
      {0xFE50, 0xFE6B}, {0xFF01, 0xFF0F},   {0xFF1A, 0xFF20}, {0xFF3B, 0xFF3E}, {0xFF40, 0xFF40}, {0xFF5B, 0xFF65},
      {0xFFF0, 0xFFFF}, {0x1F000, 0x1FAFF},
  };
  for (const auto& r : kNotIdentifier) {
    if (cp >= r.first && cp <= r.last) return false;
  }
  return true;
}

bool is_unicode_id_start(int32_t cp) {
  // Joiners, connector punctuation and combining marks continue a name but
  // cannot start one.
  if (cp == 0x200C || cp == 0x200D || cp == 0x203F || cp == 0x2040 || cp == 0x2054 || (cp >= 0x0300 && cp <= 0x036F) ||
      (cp >= 0xFE33 && cp <= 0xFE34) || (cp >= 0xFE4D && cp <= 0xFE4F) || cp == 0xFF3F) {
    return false;
  }
  return is_unicode_id_char(cp);
}

}  // namespace chars

std::string_view token_text(TokenKind kind) {
  static constexpr std::string_view kTexts[] = {
#define TESSARON_TOKEN_TEXT(name, text) text,
      TESSARON_TOKENS(TESSARON_TOKEN_TEXT)
#undef TESSARON_TOKEN_TEXT
  };
  return kTexts[static_cast<size_t>(kind)];
}

void Lexer::scan_identifier() {
  uint32_t start = s_.pos;
  uint32_t pos = start;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src_);
  while (pos < size_ && chars::is_id_part_ascii(s[pos])) ++pos;
  if (pos < size_ && (s[pos] == '\\' || s[pos] >= 0x80)) {
    scan_identifier_slow(start, pos);
    return;
  }
  std::string_view word(src_ + start, pos - start);
  s_.token.value = word;
  TokenKind kind = TokenKind::kIdentifier;
  if (word.size() >= 2 && word.size() <= 10 && s[start] >= 'b' && s[start] <= 'w') {
    kind = keyword_kind(word);
  }
  set_token(kind, pos);
}

int32_t Lexer::read_unicode_escape(uint32_t& pos) const {
  // At "\u": either four hex digits or {hex digits}.
  if (pos + 1 >= size_ || src_[pos + 1] != 'u') return -1;
  uint32_t p = pos + 2;
  int32_t cp = 0;
  if (p < size_ && src_[p] == '{') {
    ++p;
    int digits = 0;
    while (p < size_ && src_[p] != '}') {
      int h = hex_digit_value(src_[p]);
      if (h < 0) return -1;
      cp = cp * 16 + h;
      if (cp > 0x10FFFF) return -1;
      ++digits;
      ++p;
    }
    if (p >= size_ || digits == 0) return -1;
    pos = p + 1;
    return cp;
  }
  for (int i = 0; i < 4; ++i) {
    if (p >= size_) return -1;
    int h = hex_digit_value(src_[p]);
    if (h < 0) return -1;
    cp = cp * 16 + h;
    ++p;
  }
  pos = p;
  return cp;
}

// An identifier with non-ASCII characters or \u escapes, from `start`;
// `pos` is where the ASCII fast path stopped.
void Lexer::scan_identifier_slow(uint32_t start, uint32_t pos) {
  bool escaped = false;
  bool first = pos == start;
  while (pos < size_) {
    unsigned char c = static_cast<unsigned char>(src_[pos]);
    if (c < 0x80) {
      if (c == '\\') {
        uint32_t p = pos;
        int32_t cp = read_unicode_escape(p);
        bool ok = cp >= 0 && !(cp >= 0xD800 && cp <= 0xDFFF) &&
                  (cp >= 0x80 ? (first ? chars::is_unicode_id_start(cp) : chars::is_unicode_id_char(cp))
                              : (first ? chars::is_id_start_ascii(static_cast<unsigned char>(cp))
                                       : chars::is_id_part_ascii(static_cast<unsigned char>(cp))));
        if (!ok) return fail(pos, msg::kBadEscape);
        escaped = true;
        pos = p;
      } else if (chars::is_id_part_ascii(c) && !(first && c >= '0' && c <= '9')) {
        ++pos;
      } else {
        break;
      }
    } else {
      uint32_t len = 0;
      int32_t cp = decode_utf8(src_ + pos, src_ + size_, len);
      if (cp < 0) return fail(pos, msg::kUnexpectedCharacter);
      if (first ? !chars::is_unicode_id_start(cp) : !chars::is_unicode_id_char(cp)) {
        if (first) return fail(pos, msg::kUnexpectedCharacter);
        break;
      }
      pos += len;
    }
    first = false;
  }
  std::string_view raw(src_ + start, pos - start);
  if (!escaped) {
    // A keyword stopped by non-ASCII white space (`const\u00a0x`).
    s_.token.value = raw;
    set_token(raw.size() >= 2 && raw.size() <= 10 ? keyword_kind(raw) : TokenKind::kIdentifier, pos);
    return;
  }
  // Decode into the arena: a decoded name is never longer than its spelling.
  char* out = arena_.make_array<char>(raw.size());
  uint32_t len = 0;
  uint32_t p = start;
  while (p < pos) {
    if (src_[p] == '\\') {
      int32_t cp = read_unicode_escape(p);
      len += encode_utf8(static_cast<uint32_t>(cp), out + len);
    } else {
      out[len++] = src_[p++];
    }
  }
  s_.token.value = std::string_view(out, len);
  s_.token.flags |= token_flags::kEscaped;
  // An escaped keyword stays an identifier; the parser reports it where it
  // matters.
  set_token(TokenKind::kIdentifier, pos);
}

void Lexer::scan_private_name() {
  uint32_t start = s_.pos;
  uint32_t after = start + 1;
  if (after >= size_) return fail(start, msg::kUnexpectedCharacter);
  unsigned char c = static_cast<unsigned char>(src_[after]);
  if (!(chars::is_id_start_ascii(c) || c == '\\' || c >= 0x80)) return fail(start, msg::kUnexpectedCharacter);
  s_.pos = after;
  s_.token.start = after;
  scan_identifier();
  if (log_.gave_up) return;
  s_.token.start = start;
  s_.token.kind = TokenKind::kPrivateName;
}

}  // namespace tessaron
