#pragma once
// The pull lexer. The parser asks for one token at a time and says how to
// scan it: `next()` in ordinary code, `rescan_as_regex()` when a `/` stands
// where an expression starts, `rescan_template_continuation()` when a `}`
// closes a template substitution, and the JSX scans inside elements. All
// state is one trivially copyable struct, so a lookahead is a copy and a
// restore. A lexer may also be given a sink for the comments it skips.
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/byte_lanes.h"
#include "common/utf8.h"
#include "detect/syntax/arena.h"
#include "detect/syntax/comment_span.h"
#include "detect/syntax/diagnostic.h"
#include "detect/syntax/token.h"

namespace tessaron {

// What the parser and the lexer record about problems in one text.
struct ParseLog {
  std::vector<Diagnostic> diagnostics;
  bool gave_up = false;
};

struct LexerState {
  uint32_t pos = 0;       // where scanning resumes (end of the current token)
  uint32_t prev_end = 0;  // end of the previous token
  Token token;
  uint32_t comments = 0;  // how many comments the sink held (none without a sink)
};
static_assert(std::is_trivially_copyable_v<LexerState>);

class Lexer {
 public:
  // `html_comments` turns on `<!--` and `-->` comments (scripts only).
  // With `comments`, every comment skipped is added to it in the order of
  // the text; restoring a saved state drops those skipped since, so that
  // after a lookahead or a trial parse it holds each comment once.
  Lexer(std::string_view source, Arena& arena, ParseLog& log, bool html_comments,
        std::vector<CommentSpan>* comments = nullptr);

  void next();
  void rescan_as_regex();               // current token is `/` or `/=`
  void rescan_template_continuation();  // current token is `}`
  void next_jsx_child();                // text, `{` or `<` after a tag or child
  void next_jsx_tag();                  // names with `-`, strings without escapes
  // The current token starts with `>` (`>>`, `>>>`, `>=`, `>>=`, `>>>=`):
  // makes it the single `>`, so that a type argument list can close on it;
  // scanning resumes at the byte after that `>`.
  // At `<<` (or `<<=`): makes it the single `<`, so that a type argument
  // list can open on it (`f<<T>(a: T) => T>()`).
  void split_less() {
    s_.token.kind = TokenKind::kLt;
    s_.token.end = s_.token.start + 1;
    s_.pos = s_.token.end;
  }
  void split_greater() {
    s_.token.kind = TokenKind::kGt;
    s_.token.end = s_.token.start + 1;
    s_.pos = s_.token.end;
  }

  const Token& token() const { return s_.token; }
  uint32_t prev_end() const { return s_.prev_end; }
  LexerState save() const { return s_; }
  void restore(const LexerState& state) {
    s_ = state;
    // States are restored backwards only: the sink loses what came after.
    if (comments_ != nullptr && state.comments < comments_->size()) [[unlikely]]
      comments_->resize(state.comments);
  }
  std::string_view source() const { return {src_, size_}; }
  Arena& arena() { return arena_; }

  // Records a fatal error and moves to the end of the text: every loop of the
  // parser then ends by itself.
  void fail(uint32_t offset, std::string_view message);

  // Decodes the escapes of a string literal's raw text into the arena (or
  // returns `raw` itself when it has none).
  std::string_view decode_string(std::string_view raw, bool has_escapes);

 private:
  // Skips whitespace and comments from s_.pos; returns `flags` with
  // kNewlineBefore added when a line terminator was skipped.
  uint8_t skip_trivia(uint8_t flags);
  // The rest of next() when a comment or other whitespace than spaces and
  // line feeds comes before the token.
  void next_after_trivia(uint8_t flags);
  // An identifier or keyword of ASCII letters from `pos` (the start of the
  // current token); anything else goes to scan_token().
  void scan_ascii_word(uint32_t pos);
  uint32_t skip_line(uint32_t pos) const;
  // Inside a block comment from `p`: skips blocks without its end or a
  // 0xE2 byte, adding kNewlineBefore to `flags` for the line breaks passed;
  // returns where the byte-wise scan goes on (at the `*` of `*/`, at a
  // 0xE2 byte or within the last sixteen bytes of the text).
  uint32_t skip_comment_blocks(uint32_t p, uint8_t& flags) const;
  void scan_token();
  void scan_punctuator(unsigned char c);
  void scan_identifier();
  void scan_identifier_slow(uint32_t start, uint32_t pos);
  void scan_private_name();
  void scan_number();
  void scan_string(char quote);
  void scan_template(uint32_t body_start, bool continuation);
  uint32_t scan_digits(uint32_t pos, int base, bool allow_separators);
  // Reads one \u escape at `pos` (pointing at the backslash); returns the code
  // point or -1, and advances `pos`.
  int32_t read_unicode_escape(uint32_t& pos) const;
  // The parser makes a few nodes per token (and at most one list or string
  // as long as the text): checking the arena's limit at every token bounds
  // its memory by the limit plus that. Fails and returns true once the
  // arena is over its limit.
  bool stop_if_over_limit() {
    if (!arena_.over_limit()) return false;
    fail(s_.pos, msg::kTreeTooLarge);
    return true;
  }
  // Adds [start, end) to the sink (when there is one).
  void skipped_comment(uint32_t start, uint32_t end) {
    if (comments_ == nullptr) [[likely]]
      return;
    comments_->push_back(CommentSpan{start, end});
    s_.comments = static_cast<uint32_t>(comments_->size());
  }
  // Skips the comment at `start` that runs to the end of its line from
  // `body` on (a `//`, hashbang or HTML-like one) and adds it to the sink;
  // returns where it ends.
  uint32_t skip_line_comment(uint32_t start, uint32_t body) {
    const uint32_t end = skip_line(body);
    skipped_comment(start, end);
    return end;
  }
  void set_token(TokenKind kind, uint32_t end) {
    s_.token.kind = kind;
    s_.token.end = end;
    s_.pos = end;
  }

  const char* src_;
  uint32_t size_;
  Arena& arena_;
  ParseLog& log_;
  bool html_comments_;
  uint8_t trivia_mask_;  // the classes of bytes that may start trivia here
  std::vector<CommentSpan>* comments_;
  LexerState s_;
};

// Character classes of ASCII bytes and UTF-8 helpers shared by the scans.
namespace chars {
inline constexpr uint8_t kIdStart = 1;
inline constexpr uint8_t kIdPart = 2;
inline constexpr uint8_t kTrivia = 4;      // may start whitespace or a comment
inline constexpr uint8_t kHtmlTrivia = 8;  // may start an HTML-like comment (`<!--`, `-->`)

constexpr std::array<uint8_t, 256> make_class_table() {
  std::array<uint8_t, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kIdStart | kIdPart;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kIdStart | kIdPart;
  for (int c = '0'; c <= '9'; ++c) t[c] = kIdPart;
  t['$'] = kIdStart | kIdPart;
  t['_'] = kIdStart | kIdPart;
  for (int c : {' ', '\t', '\v', '\f', '\n', '\r', '/'}) t[c] |= kTrivia;
  for (int c : {'<', '-'}) t[c] |= kHtmlTrivia;
  for (int c = 0x80; c < 0x100; ++c) t[c] |= kTrivia;
  return t;
}
inline constexpr std::array<uint8_t, 256> kClass = make_class_table();

inline bool is_id_start_ascii(unsigned char c) { return kClass[c] & kIdStart; }
inline bool is_id_part_ascii(unsigned char c) { return kClass[c] & kIdPart; }
// `mask`: kTrivia, with kHtmlTrivia where HTML-like comments are on.
inline bool may_start_trivia(unsigned char c, uint8_t mask) { return kClass[c] & mask; }
bool is_unicode_whitespace(int32_t cp);
bool is_line_terminator(int32_t cp);
// Non-ASCII code points accepted in identifiers: all but whitespace and line
// terminators.
bool is_unicode_id_char(int32_t cp);
bool is_unicode_id_start(int32_t cp);

}  // namespace chars

}  // namespace tessaron
