/*
 * Cuts JavaScript-family source text into tokens, one for each next(), which leaves the token and
 * the position to resume from in s_. Common bytes (spaces, line feeds, brackets, ASCII words) are
 * handled in next() itself; whatever else may be trivia goes through skip_trivia() and then
 * scan_token(), which picks a scanner by the first byte. A `/` or `}` is first read as a plain
 * punctuator, and a caller that knows the grammar turns it into a regular expression or a template
 * piece with a rescan method before moving on. A failure goes through fail(), which ends the token
 * stream for good.
 */
#include "detect/syntax/lexer.h"

#include <array>
#include <bit>
#include <cstring>

namespace tessaron {

namespace {

// Tokens of one character that never start a longer token, by byte (0: not
// one of them).
constexpr std::array<uint8_t, 256> make_single_table() {
  std::array<uint8_t, 256> t{};
  // Stored as the kind plus one, so that a kind whose value is 0 is still told apart from an empty
  // entry; next() takes the one off again.
  auto set = [&](char c, TokenKind k) { t[static_cast<unsigned char>(c)] = static_cast<uint8_t>(k) + 1; };
  set('(', TokenKind::kLParen);
  set(')', TokenKind::kRParen);
  set('[', TokenKind::kLBracket);
  set(']', TokenKind::kRBracket);
  set('{', TokenKind::kLBrace);
  set('}', TokenKind::kRBrace);
  set(';', TokenKind::kSemicolon);
  set(',', TokenKind::kComma);
  set(':', TokenKind::kColon);
  set('~', TokenKind::kTilde);
  set('@', TokenKind::kAt);
  return t;
}
constexpr std::array<uint8_t, 256> kSingle = make_single_table();


// Where the run of ASCII identifier characters from `end` stops.
inline uint32_t ascii_word_end(const char* src, uint32_t end, uint32_t size) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  // Sixteen bytes at a time while they last, then byte by byte.
  while (end + 16 <= size) {
    // The count of leading identifier bytes: below 16 the word ends inside this block, at 16 it
    // may run on into the next.
    uint32_t n = ascii_word_bytes16(src + end);
    end += n;
    if (n < 16) return end;
  }
  while (end < size && chars::is_id_part_ascii(s[end])) ++end;
  return end;
}

// Skips a run of spaces (indentation) sixteen bytes at a time.
inline uint32_t skip_spaces(const char* src, uint32_t pos, uint32_t size) {
  while (pos + 16 <= size) {
    uint32_t n = leading_bytes16(src + pos, ' ');
    pos += n;
    if (n < 16) return pos;
  }
  while (pos < size && src[pos] == ' ') ++pos;
  return pos;
}
}  // namespace

namespace {
// A perfect hash of the keywords of up to eight letters: first letter, last
// letter and length pick one slot, and one comparison of the packed words
// decides. (The constants were searched for so that no two keywords share a
// slot.)
struct KeywordSlot {
  uint32_t head = 0;  // the first four bytes (two for shorter words), little-endian
  uint32_t tail = 0;  // the last four (or two), overlapping the head
  // 0 marks an empty slot. No word of two or more letters can match it, so lookup_keyword() needs
  // no separate test for emptiness.
  uint8_t length = 0;
  TokenKind kind = TokenKind::kIdentifier;
  // The whole word, for the comparison on big-endian machines and for the first letters in
  // kKeywordLengths.
  std::string_view text;
};

// Gives the value a little-endian machine gets by loading the same bytes, but in a form that can
// run at compile time: "if" becomes 0x6669.
constexpr uint32_t little_endian(std::string_view bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < bytes.size(); ++i) v |= uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return v;
}

constexpr KeywordSlot slot_for(std::string_view w, TokenKind kind) {
  // Words of two or three letters are packed as two pairs, longer ones as two groups of four. The
  // halves may overlap: "for" gives "fo" and "or", "class" gives "clas" and "lass".
  size_t part = w.size() >= 4 ? 4 : 2;
  return KeywordSlot{little_endian(w.substr(0, part)), little_endian(w.substr(w.size() - part)),
                     static_cast<uint8_t>(w.size()), kind, w};
}

constexpr uint32_t keyword_slot(unsigned char first, unsigned char last, size_t length) {
  // The mask keeps the result within the 128 slots. For "if": 105 + 102 * 6 + 2 * 27 = 771, and
  // 771 & 127 = 3, the index it has in the table below.
  return (first + last * 6u + static_cast<uint32_t>(length) * 27u) & 127u;
}

// The indices are results of keyword_slot() written out by hand. If its constants change or a
// keyword is added, they must be worked out again: a word stored at another index is never found
// and reads as an identifier, and a shared index drops the earlier word.
constexpr std::array<KeywordSlot, 128> make_keyword_table() {
  std::array<KeywordSlot, 128> t{};
  t[3] = slot_for("if", TokenKind::kIf);
  t[5] = slot_for("switch", TokenKind::kSwitch);
  t[9] = slot_for("new", TokenKind::kNew);
  t[18] = slot_for("this", TokenKind::kThis);
  t[25] = slot_for("continue", TokenKind::kContinue);
  t[27] = slot_for("try", TokenKind::kTry);
  t[28] = slot_for("class", TokenKind::kClass);
  t[34] = slot_for("const", TokenKind::kConst);
  t[38] = slot_for("super", TokenKind::kSuper);
  t[40] = slot_for("return", TokenKind::kReturn);
  t[45] = slot_for("case", TokenKind::kCase);
  t[47] = slot_for("else", TokenKind::kElse);
  t[51] = slot_for("in", TokenKind::kIn);
  t[52] = slot_for("do", TokenKind::kDo);
  t[58] = slot_for("void", TokenKind::kVoid);
  t[62] = slot_for("true", TokenKind::kTrue);
  t[63] = slot_for("export", TokenKind::kExport);
  t[67] = slot_for("import", TokenKind::kImport);
  t[69] = slot_for("throw", TokenKind::kThrow);
  t[75] = slot_for("false", TokenKind::kFalse);
  t[82] = slot_for("function", TokenKind::kFunction);
  t[83] = slot_for("with", TokenKind::kWith);
  t[84] = slot_for("extends", TokenKind::kExtends);
  t[89] = slot_for("default", TokenKind::kDefault);
  t[90] = slot_for("catch", TokenKind::kCatch);
  t[92] = slot_for("while", TokenKind::kWhile);
  t[95] = slot_for("enum", TokenKind::kEnum);
  t[98] = slot_for("null", TokenKind::kNull);
  t[99] = slot_for("for", TokenKind::kFor);
  t[100] = slot_for("delete", TokenKind::kDelete);
  t[104] = slot_for("debugger", TokenKind::kDebugger);
  t[107] = slot_for("break", TokenKind::kBreak);
  t[115] = slot_for("var", TokenKind::kVar);
  t[121] = slot_for("finally", TokenKind::kFinally);
  t[122] = slot_for("typeof", TokenKind::kTypeof);
  return t;
}
constexpr std::array<KeywordSlot, 128> kKeywordTable = make_keyword_table();
}  // namespace

namespace {
// For each first letter, bit n set when some keyword of n letters starts
// with it: most identifiers are told apart from keywords without a lookup.
constexpr std::array<uint16_t, 256> make_keyword_lengths() {
  std::array<uint16_t, 256> t{};
  for (const KeywordSlot& slot : kKeywordTable) {
    if (slot.length != 0) t[static_cast<unsigned char>(slot.text[0])] |= static_cast<uint16_t>(1u << slot.length);
  }
  // Too long for the table, so its bit is added by hand; without it scan_ascii_word() would never
  // look the word up. The entry for `i` then has bits 2 (if, in), 6 (import) and 10 set.
  t['i'] |= 1u << 10;  // instanceof
  return t;
}
constexpr std::array<uint16_t, 256> kKeywordLengths = make_keyword_lengths();

// Whether `word` (of ASCII identifier characters) may be a keyword.
inline bool may_be_keyword(const char* word, uint32_t length) {
  // The length is tested first, which keeps the shift within the sixteen bits of an entry. The
  // word must not be empty, since its first byte is read. A yes is only a maybe: "item" is turned
  // away by its length, "is" is not.
  return length < 16 && ((kKeywordLengths[static_cast<unsigned char>(word[0])] >> length) & 1);
}
}  // namespace

// Decides by length first, then by one slot of the table. Lengths outside 2 to 10 never reach the
// slot, so an empty word is fine here.
inline TokenKind lookup_keyword(std::string_view w) {
  size_t n = w.size();
  if (n < 2 || n > 10) return TokenKind::kIdentifier;
  if (n >= 9) return w == "instanceof" ? TokenKind::kInstanceof : TokenKind::kIdentifier;
  const KeywordSlot& slot =
      kKeywordTable[keyword_slot(static_cast<unsigned char>(w[0]), static_cast<unsigned char>(w[n - 1]), n)];
  // The slot is shared with words that are no keywords, so the length and then the letters must
  // agree. "far" lands in the slot of "for" with the same length and fails on its first pair.
  if (slot.length != n) return TokenKind::kIdentifier;
  if constexpr (std::endian::native == std::endian::little) {
    // Two overlapping loads cover the whole word without reading past it.
    uint32_t head = 0;
    uint32_t tail = 0;
    if (n >= 4) {
      std::memcpy(&head, w.data(), 4);
      std::memcpy(&tail, w.data() + n - 4, 4);
    } else {
      // Only two bytes of each variable are filled. The rest must stay zero, as it is in the
      // packed words of the table.
      std::memcpy(&head, w.data(), 2);
      std::memcpy(&tail, w.data() + n - 2, 2);
    }
    return head == slot.head && tail == slot.tail ? slot.kind : TokenKind::kIdentifier;
  } else {
    return w == slot.text ? slot.kind : TokenKind::kIdentifier;
  }
}

// The same lookup for callers outside this file, without the filter by first letter.
TokenKind keyword_kind(std::string_view w) { return lookup_keyword(w); }

// The tokens are views into `source`, which must outlive them. No token is read yet: the first
// next() does that.
Lexer::Lexer(std::string_view source, Arena& arena, ParseLog& log, bool html_comments,
             std::vector<CommentSpan>* comments)
    : src_(source.data()),
      size_(static_cast<uint32_t>(source.size())),
      arena_(arena),
      log_(log),
      html_comments_(html_comments),
      trivia_mask_(html_comments ? chars::kTrivia | chars::kHtmlTrivia : chars::kTrivia),
      comments_(comments) {
  // A hashbang line at the very start is a comment.
  if (size_ >= 2 && src_[0] == '#' && src_[1] == '!') {
    // Only at offset 0 does `#!` open a comment; anywhere else the `#` goes to
    // scan_private_name().
    s_.pos = skip_line_comment(0, 2);
  }
}

void Lexer::fail(uint32_t offset, std::string_view message) {
  // Only the first failure is reported; later ones would be consequences of it.
  if (!log_.gave_up) {
    log_.gave_up = true;
    log_.diagnostics.push_back(Diagnostic{offset, message});
  }
  // With the position at the end of the text, each further next() gives end of file again, so a
  // caller's loop ends without testing for the failure.
  s_.pos = size_;
  s_.token.kind = TokenKind::kEndOfFile;
  s_.token.start = s_.token.end = size_;
  s_.token.value = {};
}

// Returns the offset of the line terminator itself, or the size of the text when the last line has
// none. The terminator is left for skip_trivia(), which records the line break from it.
uint32_t Lexer::skip_line(uint32_t pos) const {
  for (;;) {
    // Sixteen bytes at a time until one of them may end the line.
    while (pos + 16 <= size_) {
      // Three bytes are looked for; the second '\n' only fills the fourth place.
      uint32_t stops = bytes_among16(src_ + pos, '\n', '\r', static_cast<char>(0xE2), '\n');
      if (stops != 0) {
        pos += static_cast<uint32_t>(std::countr_zero(stops));
        break;
      }
      pos += 16;
    }
    if (pos >= size_) break;
    unsigned char c = static_cast<unsigned char>(src_[pos]);
    if (c == '\n' || c == '\r') break;
    // U+2028 and U+2029 are the bytes E2 80 A8 and E2 80 A9; the mask drops the bit in which they
    // differ. Another character that starts with E2 is stepped over, and the search goes on in
    // blocks.
    if (c == 0xE2 && pos + 2 < size_ && static_cast<unsigned char>(src_[pos + 1]) == 0x80 &&
        (static_cast<unsigned char>(src_[pos + 2]) & 0xFE) == 0xA8) {
      break;
    }
    ++pos;
  }
  return pos;
}

// Moves s_.pos to the first byte that is not trivia and returns `flags` with the line breaks met
// added. The flags passed in count too: next() may have passed a line feed already.
uint8_t Lexer::skip_trivia(uint8_t flags) {
  uint32_t pos = s_.pos;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src_);
  // True only before the first token, where `-->` may open a comment without a line break before
  // it.
  bool at_start = s_.token.end == 0 && s_.token.kind == TokenKind::kEndOfFile;
  while (pos < size_) {
    unsigned char c = s[pos];
    switch (c) {
      case ' ': pos = skip_spaces(src_, pos + 1, size_); continue;
      case '\t':
      case '\v':
      case '\f': ++pos; continue;
      case '\n':
      case '\r':
        flags |= token_flags::kNewlineBefore;
        ++pos;
        continue;
      case '/':
        if (pos + 1 < size_ && s[pos + 1] == '/') {
          pos = skip_line_comment(pos, pos + 2);
          continue;
        }
        if (pos + 1 < size_ && s[pos + 1] == '*') {
          uint32_t p = pos + 2;
          for (;;) {
            p = skip_comment_blocks(p, flags);
            if (p + 1 >= size_) {
              s_.pos = pos;
              fail(pos, msg::kUnterminatedComment);
              return flags;
            }
            unsigned char d = s[p];
            if (d == '*' && s[p + 1] == '/') break;
            // A line break inside a block comment counts as one between the tokens around it,
            // which matters to rules such as automatic semicolon insertion.
            if (d == '\n' || d == '\r') {
              flags |= token_flags::kNewlineBefore;
            } else if (d == 0xE2 && p + 2 < size_ && s[p + 1] == 0x80 && (s[p + 2] & 0xFE) == 0xA8) {
              flags |= token_flags::kNewlineBefore;
            }
            ++p;
          }
          skipped_comment(pos, p + 2);
          pos = p + 2;
          continue;
        }
        break;
      case '<':
        if (html_comments_ && pos + 3 < size_ && s[pos + 1] == '!' && s[pos + 2] == '-' && s[pos + 3] == '-') {
          pos = skip_line_comment(pos, pos + 4);
          continue;
        }
        break;
      case '-':
        // `-->` is a comment only at the start of a line, apart from trivia before it. In `x-->0`
        // the same bytes are a decrement and a comparison.
        if (html_comments_ && ((flags & token_flags::kNewlineBefore) || at_start) && pos + 2 < size_ &&
            s[pos + 1] == '-' && s[pos + 2] == '>') {
          pos = skip_line_comment(pos, pos + 3);
          continue;
        }
        break;
      case 0xC2:
        // The no-break space U+00A0 is C2 A0; other characters that start with C2 end the trivia.
        if (pos + 1 < size_ && s[pos + 1] == 0xA0) {
          pos += 2;
          continue;
        }
        break;
      case 0xE1:
      case 0xE2:
      case 0xE3:
      case 0xEF: {
        uint32_t len = 0;
        int32_t cp = decode_utf8(src_ + pos, src_ + size_, len);
        if (chars::is_line_terminator(cp)) {
          flags |= token_flags::kNewlineBefore;
          pos += len;
          continue;
        }
        if (chars::is_unicode_whitespace(cp)) {
          pos += len;
          continue;
        }
        break;
      }
      default: break;
    }
    // A `break` in the switch arrives here and ends the trivia; only the branches that `continue`
    // keep skipping.
    break;
  }
  s_.pos = pos;
  return flags;
}

uint32_t Lexer::skip_comment_blocks(uint32_t p, uint8_t& flags) const {
  // Sixteen bytes and the byte after them at a time: the `*/` that ends the
  // comment is a `*` lane whose next byte is `/`, and line breaks before it
  // only add to `flags`, so that a comment of many lines (`/** ... */`)
  // need not stop at each. At a 0xE2 byte (perhaps U+2028 or U+2029) before
  // the end, the byte-wise scan decides.
  while (p + 17 <= size_) {
    Bytes16 v = load16(src_ + p);
    Bytes16 after = load16(src_ + p + 1);
    uint32_t ends = lane_bits(lanes_equal(v, '*') & lanes_equal(after, '/'));
    uint32_t lines = lane_bits(lanes_equal(v, '\n') | lanes_equal(v, '\r'));
    uint32_t wide = lane_bits(lanes_equal(v, 0xE2));
    // The extra bit 16 makes the count 16 when neither an end nor an E2 byte is in the block.
    uint32_t stop = static_cast<uint32_t>(std::countr_zero(ends | wide | 0x10000u));
    if (lines & ((1u << stop) - 1)) flags |= token_flags::kNewlineBefore;
    if (stop < 16) return p + stop;
    p += 16;
  }
  // Fewer than seventeen bytes are left, and the caller's byte-wise scan finishes them.
  return p;
}

void Lexer::next() {
  // Every call below is the last thing done: the hot path keeps its values
  // in registers that need no saving.
  if (arena_.over_limit()) [[unlikely]]
    return fail(s_.pos, msg::kTreeTooLarge);
  // Saved before the token is overwritten: it is the end of the token just left behind.
  s_.prev_end = s_.token.end;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src_);
  uint8_t flags = 0;
  uint32_t pos = s_.pos;
  // Spaces, tabs and line feeds (indented lines) without the general loop; a
  // single space between two tokens without the sixteen-byte skip.
  while (pos < size_) {
    unsigned char c = s[pos];
    if (c == ' ') {
      ++pos;
      // The byte at `pos` is known to be a space here, so the skip starts after it.
      if (pos < size_ && s[pos] == ' ') pos = skip_spaces(src_, pos + 1, size_);
    } else if (c == '\n') {
      flags |= token_flags::kNewlineBefore;
      ++pos;
    } else if (c == '\t') {
      ++pos;
    } else {
      // The byte may still turn out to be no trivia, like the `/` of a division. skip_trivia()
      // then stays where it is and scan_token() reads the byte.
      if (chars::may_start_trivia(c, trivia_mask_)) {
        s_.pos = pos;
        return next_after_trivia(flags);
      }
      break;
    }
  }
  s_.token.flags = flags;
  s_.token.start = pos;
  // Identifiers and brackets are the most common tokens: scan them without
  // the dispatch.
  if (pos < size_) {
    unsigned char c = s[pos];
    if (uint8_t single = kSingle[c]) {
      s_.token.value = {};
      set_token(static_cast<TokenKind>(single - 1), pos + 1);
      return;
    }
    if (chars::is_id_start_ascii(c)) return scan_ascii_word(pos);
  }
  s_.pos = pos;
  s_.token.value = {};
  scan_token();
}

// Reads a word whose first byte, at `pos`, the caller has found to be an ASCII identifier start.
// The value is a view of the source, with no copy in the arena.
void Lexer::scan_ascii_word(uint32_t pos) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src_);
  uint32_t end = ascii_word_end(src_, pos + 1, size_);
  if (end >= size_ || (s[end] != '\\' && s[end] < 0x80)) {
    std::string_view word(src_ + pos, end - pos);
    s_.token.value = word;
    TokenKind kind = TokenKind::kIdentifier;
    if (may_be_keyword(word.data(), end - pos)) kind = lookup_keyword(word);
    set_token(kind, end);
    return;
  }
  // Escapes or non-ASCII letters: the general scan.
  s_.pos = pos;
  s_.token.value = {};
  scan_identifier();
}

void Lexer::next_after_trivia(uint8_t flags) {
  flags = skip_trivia(flags);
  // fail() has already made the token an end of file.
  if (log_.gave_up) return;
  s_.token.flags = flags;
  s_.token.start = s_.pos;
  s_.token.value = {};
  scan_token();
}

// Expects s_.pos on the first byte of the token, with the token's start, flags and value already
// set.
void Lexer::scan_token() {
  uint32_t pos = s_.pos;
  if (pos >= size_) {
    set_token(TokenKind::kEndOfFile, size_);
    return;
  }
  unsigned char c = static_cast<unsigned char>(src_[pos]);
  if (chars::is_id_start_ascii(c)) return scan_ascii_word(pos);
  if (c == '\\') return scan_identifier();
  if (c >= '0' && c <= '9') {
    scan_number();
    return;
  }
  switch (c) {
    case '"':
    case '\'': scan_string(static_cast<char>(c)); return;
    case '`': scan_template(pos + 1, false); return;
    case '#': scan_private_name(); return;
    case '.':
      // A dot before a digit starts a number, as in `.5`; without one it is left to
      // scan_punctuator().
      if (pos + 1 < size_ && src_[pos + 1] >= '0' && src_[pos + 1] <= '9') {
        scan_number();
        return;
      }
      break;
    default: break;
  }
  if (c >= 0x80) {
    uint32_t len = 0;
    int32_t cp = decode_utf8(src_ + pos, src_ + size_, len);
    if (cp >= 0 && chars::is_unicode_id_start(cp)) {
      scan_identifier_slow(pos, pos);
      return;
    }
    fail(pos, msg::kUnexpectedCharacter);
    return;
  }
  scan_punctuator(c);
}

// Takes the longest punctuator that fits, testing longer ones before their prefixes.
void Lexer::scan_punctuator(unsigned char c) {
  uint32_t p = s_.pos;
  // Past the end of the text this gives a NUL, which matches no punctuator, so the cases below can
  // look ahead without bounds checks.
  auto at = [&](uint32_t i) -> char { return p + i < size_ ? src_[p + i] : '\0'; };
  switch (c) {
    case '{': return set_token(TokenKind::kLBrace, p + 1);
    case '}': return set_token(TokenKind::kRBrace, p + 1);
    case '(': return set_token(TokenKind::kLParen, p + 1);
    case ')': return set_token(TokenKind::kRParen, p + 1);
    case '[': return set_token(TokenKind::kLBracket, p + 1);
    case ']': return set_token(TokenKind::kRBracket, p + 1);
    case ';': return set_token(TokenKind::kSemicolon, p + 1);
    case ',': return set_token(TokenKind::kComma, p + 1);
    case ':': return set_token(TokenKind::kColon, p + 1);
    case '~': return set_token(TokenKind::kTilde, p + 1);
    case '@': return set_token(TokenKind::kAt, p + 1);
    case '.':
      if (at(1) == '.' && at(2) == '.') return set_token(TokenKind::kEllipsis, p + 3);
      return set_token(TokenKind::kDot, p + 1);
    case '?':
      if (at(1) == '?') {
        if (at(2) == '=') return set_token(TokenKind::kQuestionQuestionEq, p + 3);
        return set_token(TokenKind::kQuestionQuestion, p + 2);
      }
      // Before a digit the `?` stands alone, so that `a?.5:1` is a conditional with the number
      // `.5`.
      if (at(1) == '.' && !(at(2) >= '0' && at(2) <= '9')) return set_token(TokenKind::kQuestionDot, p + 2);
      return set_token(TokenKind::kQuestion, p + 1);
    case '=':
      if (at(1) == '>') return set_token(TokenKind::kArrow, p + 2);
      if (at(1) == '=') {
        if (at(2) == '=') return set_token(TokenKind::kEqEqEq, p + 3);
        return set_token(TokenKind::kEqEq, p + 2);
      }
      return set_token(TokenKind::kEq, p + 1);
    case '!':
      if (at(1) == '=') {
        if (at(2) == '=') return set_token(TokenKind::kNotEqEq, p + 3);
        return set_token(TokenKind::kNotEq, p + 2);
      }
      return set_token(TokenKind::kBang, p + 1);
    case '+':
      if (at(1) == '+') return set_token(TokenKind::kPlusPlus, p + 2);
      if (at(1) == '=') return set_token(TokenKind::kPlusEq, p + 2);
      return set_token(TokenKind::kPlus, p + 1);
    case '-':
      if (at(1) == '-') return set_token(TokenKind::kMinusMinus, p + 2);
      if (at(1) == '=') return set_token(TokenKind::kMinusEq, p + 2);
      return set_token(TokenKind::kMinus, p + 1);
    case '*':
      if (at(1) == '*') {
        if (at(2) == '=') return set_token(TokenKind::kStarStarEq, p + 3);
        return set_token(TokenKind::kStarStar, p + 2);
      }
      if (at(1) == '=') return set_token(TokenKind::kStarEq, p + 2);
      return set_token(TokenKind::kStar, p + 1);
    case '/':
      if (at(1) == '=') return set_token(TokenKind::kSlashEq, p + 2);
      return set_token(TokenKind::kSlash, p + 1);
    case '%':
      if (at(1) == '=') return set_token(TokenKind::kPercentEq, p + 2);
      return set_token(TokenKind::kPercent, p + 1);
    case '<':
      if (at(1) == '<') {
        if (at(2) == '=') return set_token(TokenKind::kShlEq, p + 3);
        return set_token(TokenKind::kShl, p + 2);
      }
      if (at(1) == '=') return set_token(TokenKind::kLtEq, p + 2);
      return set_token(TokenKind::kLt, p + 1);
    case '>':
      if (at(1) == '>') {
        if (at(2) == '>') {
          if (at(3) == '=') return set_token(TokenKind::kUShrEq, p + 4);
          return set_token(TokenKind::kUShr, p + 3);
        }
        if (at(2) == '=') return set_token(TokenKind::kShrEq, p + 3);
        return set_token(TokenKind::kShr, p + 2);
      }
      if (at(1) == '=') return set_token(TokenKind::kGtEq, p + 2);
      return set_token(TokenKind::kGt, p + 1);
    case '&':
      if (at(1) == '&') {
        if (at(2) == '=') return set_token(TokenKind::kAmpAmpEq, p + 3);
        return set_token(TokenKind::kAmpAmp, p + 2);
      }
      if (at(1) == '=') return set_token(TokenKind::kAmpEq, p + 2);
      return set_token(TokenKind::kAmp, p + 1);
    case '|':
      if (at(1) == '|') {
        if (at(2) == '=') return set_token(TokenKind::kPipePipeEq, p + 3);
        return set_token(TokenKind::kPipePipe, p + 2);
      }
      if (at(1) == '=') return set_token(TokenKind::kPipeEq, p + 2);
      return set_token(TokenKind::kPipe, p + 1);
    case '^':
      if (at(1) == '=') return set_token(TokenKind::kCaretEq, p + 2);
      return set_token(TokenKind::kCaret, p + 1);
    default: fail(p, msg::kUnexpectedCharacter); return;
  }
}

// To be called while the current token is the `/` or `/=` that opens the literal. It scans again
// from the token's start, so the `=` of `/=a/` becomes part of the pattern.
void Lexer::rescan_as_regex() {
  uint32_t start = s_.token.start;
  uint32_t p = start + 1;
  bool in_class = false;
  for (;;) {
    if (p >= size_) return fail(start, msg::kUnterminatedRegex);
    unsigned char c = static_cast<unsigned char>(src_[p]);
    if (c == '\n' || c == '\r') return fail(start, msg::kUnterminatedRegex);
    if (c == 0xE2 && p + 2 < size_ && static_cast<unsigned char>(src_[p + 1]) == 0x80 &&
        (static_cast<unsigned char>(src_[p + 2]) & 0xFE) == 0xA8) {
      return fail(start, msg::kUnterminatedRegex);
    }
    if (c == '\\') {
      // Steps over the backslash and the byte after it, so an escaped `/`, `[` or `]` has no
      // effect below. Going past the size means that the backslash was the last byte.
      p += 2;
      if (p > size_) return fail(start, msg::kUnterminatedRegex);
      unsigned char d = static_cast<unsigned char>(src_[p - 1]);
      if (d == '\n' || d == '\r') return fail(start, msg::kUnterminatedRegex);
      continue;
    }
    // Within a class a `/` is an ordinary character: `/[/]/` ends at its third slash.
    if (c == '[')
      in_class = true;
    else if (c == ']')
      in_class = false;
    else if (c == '/' && !in_class)
      break;
    ++p;
  }
  ++p;  // closing '/'
  uint32_t flags_start = p;
  while (p < size_ && chars::is_id_part_ascii(static_cast<unsigned char>(src_[p]))) ++p;
  if (p < size_ && static_cast<unsigned char>(src_[p]) >= 0x80) {
    // Only a letter continues the flags: white space ends them (`/a/\u00a0`).
    uint32_t len = 0;
    int32_t cp = decode_utf8(src_ + p, src_ + size_, len);
    if (cp < 0 || chars::is_unicode_id_char(cp)) return fail(p, msg::kBadRegexFlags);
  } else if (p < size_ && src_[p] == '\\') {
    return fail(p, msg::kBadRegexFlags);
  }
  // Flags: each of d g i m s u v y at most once, not u and v together.
  uint32_t seen = 0;
  for (uint32_t i = flags_start; i < p; ++i) {
    char f = src_[i];
    uint32_t bit = 0;
    switch (f) {
      case 'd': bit = 1; break;
      case 'g': bit = 2; break;
      case 'i': bit = 4; break;
      case 'm': bit = 8; break;
      case 's': bit = 16; break;
      case 'u': bit = 32; break;
      case 'v': bit = 64; break;
      case 'y': bit = 128; break;
      default: break;
    }
    // 96 is the bits of `u` and `v` together. In `/a/gg` the second `g` meets its bit 2 in `seen`;
    // in `/a/uv` the `v` makes 32 | 64 = 96. Unlike fail(), this only adds a diagnostic, at most
    // one for the literal, and the token is still produced.
    if (bit == 0 || (seen & bit) || ((seen | bit) & 96) == 96) {
      log_.diagnostics.push_back(Diagnostic{flags_start, msg::kBadRegexFlags});
      break;
    }
    seen |= bit;
  }
  // The value is the literal as written, with both slashes and the flags.
  s_.token.value = std::string_view(src_ + start, p - start);
  set_token(TokenKind::kRegex, p);
}

// A `}` reads as a right brace until the caller, who knows which brace it matches, asks for this.
// The scan starts after it, as it starts after the backtick for a template's first piece; the
// second argument tells the two apart.
void Lexer::rescan_template_continuation() {
  // The current token is the `}` that closes a substitution.
  scan_template(s_.token.start + 1, true);
}

}  // namespace tessaron
