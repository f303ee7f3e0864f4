#include "gate/suppression.h"

#include <cstdint>

#include "detect/syntax/arena.h"
#include "detect/syntax/diagnostic.h"
#include "detect/syntax/lexer.h"
#include "detect/syntax/parser.h"

namespace tessaron::gate {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_rule_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '/' || c == '@' || c == '.';
}

// A comment as the lexer delimits it: [start, end) of the text, with its
// opening and, for a block, its closing `*/`.
using Comment = CommentSpan;

// Whether a `/` after a token of kind `prev` starts a regular expression
// rather than a division. Without the parser this is the usual guess from
// the token before; a wrong guess only costs the rest of that line.
bool regex_may_follow(TokenKind prev) {
  switch (prev) {
    case TokenKind::kIdentifier:
    case TokenKind::kPrivateName:
    case TokenKind::kString:
    case TokenKind::kNumber:
    case TokenKind::kBigInt:
    case TokenKind::kRegex:
    case TokenKind::kNoSubstitutionTemplate:
    case TokenKind::kTemplateTail:
    case TokenKind::kJsxText:
    case TokenKind::kRParen:
    case TokenKind::kRBracket:
    case TokenKind::kRBrace:
    case TokenKind::kThis:
    case TokenKind::kSuper:
    case TokenKind::kTrue:
    case TokenKind::kFalse:
    case TokenKind::kNull:
    case TokenKind::kPlusPlus:
    case TokenKind::kMinusMinus: return false;
    default: return true;
  }
}

// Adds the comments in text[from, to) (what lies between two tokens: white
// space, comments, or a hashbang line) to `out`.
void comments_in_gap(std::string_view text, uint32_t from, uint32_t to, std::vector<Comment>& out) {
  uint32_t p = from;
  while (p < to) {
    if (p + 1 < to && text[p] == '/' && text[p + 1] == '/') {
      uint32_t end = p + 2;
      while (end < to && text[end] != '\n' && text[end] != '\r') ++end;
      out.push_back({p, end});
      p = end;
    } else if (p + 1 < to && text[p] == '/' && text[p + 1] == '*') {
      size_t close = text.substr(0, to).find("*/", p + 2);
      if (close == std::string_view::npos) return;
      out.push_back({p, static_cast<uint32_t>(close + 2)});
      p = static_cast<uint32_t>(close + 2);
    } else {
      ++p;
    }
  }
}

// Every comment of `text`, as the project's lexer finds them without the
// parser (for a text that does not parse): the text is read token by token
// (templates and their substitutions followed), and what lies between two
// tokens is white space and comments. Where the lexer gives up (text in JSX
// that reads as an unterminated string), it starts again on the next line;
// after an unterminated comment nothing is read.
std::vector<Comment> lexed_comments(std::string_view text) {
  std::vector<Comment> comments;
  uint32_t base = 0;
  const uint32_t size = static_cast<uint32_t>(text.size());
  while (base < size) {
    std::string_view part = text.substr(base);
    Arena arena;
    ParseLog log;
    Lexer lexer(part, arena, log, false);
    std::vector<bool> closes_substitution;  // per open `{` or `${`
    TokenKind prev = TokenKind::kEndOfFile;
    uint32_t last_end = 0;
    for (;;) {
      lexer.next();
      TokenKind kind = lexer.token().kind;
      if ((kind == TokenKind::kSlash || kind == TokenKind::kSlashEq) && regex_may_follow(prev)) {
        lexer.rescan_as_regex();
      } else if (kind == TokenKind::kRBrace && !closes_substitution.empty()) {
        bool substitution = closes_substitution.back();
        closes_substitution.pop_back();
        if (substitution) lexer.rescan_template_continuation();
      } else if (kind == TokenKind::kLBrace) {
        closes_substitution.push_back(false);
      }
      const Token& token = lexer.token();
      if (token.kind == TokenKind::kTemplateHead || token.kind == TokenKind::kTemplateMiddle) {
        closes_substitution.push_back(true);
      }
      if (log.gave_up) break;
      comments_in_gap(text, base + last_end, base + token.start, comments);
      if (token.kind == TokenKind::kEndOfFile) return comments;
      last_end = token.end;
      prev = token.kind;
    }
    const Diagnostic& failure = log.diagnostics.front();
    comments_in_gap(text, base + last_end, base + failure.offset, comments);
    if (failure.message == msg::kUnterminatedComment) break;
    size_t next_line = text.find('\n', base + failure.offset);
    if (next_line == std::string_view::npos) break;
    base = static_cast<uint32_t>(next_line + 1);
  }
  return comments;
}

// Reads the words of a suppression comment after its marker: one rule or a
// list of rules separated by commas, then `: REASON`. Adds one Suppression
// per rule (one with no rule when none is named).
void read_marker_words(std::string_view rest, uint32_t line, uint32_t col, std::vector<Suppression>& out) {
  std::vector<std::string> rules;
  for (;;) {
    rest = trim(rest);
    size_t n = 0;
    while (n < rest.size() && is_rule_char(rest[n])) ++n;
    if (n > 0) rules.emplace_back(rest.substr(0, n));
    rest = trim(rest.substr(n));
    if (n == 0 || !rest.starts_with(',')) break;
    rest.remove_prefix(1);
  }
  std::string reason = rest.starts_with(':') ? std::string(trim(rest.substr(1))) : std::string();
  if (rules.empty()) rules.emplace_back();
  for (std::string& rule : rules) out.push_back(Suppression{line, col, std::move(rule), reason});
}

// Reads one comment; adds its suppressions when it is one alone on its
// line (`{` and `}` may stand around a block comment, as in JSX). Only the
// `//` and `/*` forms count (not a hashbang or an HTML-like comment).
void read_comment(std::string_view text, const Comment& c, uint32_t line, size_t line_start,
                  std::vector<Suppression>& out) {
  std::string_view body = text.substr(c.start, c.end - c.start);
  const bool block = body.starts_with("/*");
  if (!block && !body.starts_with("//")) return;
  body.remove_prefix(2);
  if (block) body.remove_suffix(2);
  if (body.find('\n') != std::string_view::npos) return;
  body = trim(body);
  if (!body.starts_with(kSuppressionMarker)) return;
  body.remove_prefix(kSuppressionMarker.size());
  if (!body.empty() && !is_space(body.front()) && body.front() != ':') return;

  std::string_view before = text.substr(line_start, c.start - line_start);
  if (line_start == 0 && before.starts_with(kByteOrderMark)) before.remove_prefix(kByteOrderMark.size());
  size_t line_end = text.find('\n', c.end);
  if (line_end == std::string_view::npos) line_end = text.size();
  std::string_view after = trim(text.substr(c.end, line_end - c.end));
  const std::string_view lead = trim(before);
  if (lead.empty() ? !after.empty() : !(block && lead == "{" && after == "}")) return;
  const size_t first = lead.empty() ? c.start : static_cast<size_t>(lead.data() - text.data());
  read_marker_words(body, line, static_cast<uint32_t>(first - line_start + 1), out);
}

}  // namespace

ParseOptions gate_parse_options(SourceKind kind, std::vector<CommentSpan>* comments) {
  ParseOptions options;
  options.kind = kind;
  options.jsx_retry = kind.language == Language::kJavaScript && !kind.jsx;
  options.early_errors = false;
  options.comments = comments;
  return options;
}

std::vector<Suppression> find_suppressions(std::string_view text, SourceKind kind) {
  // The marker is rare; most files are passed over with one search.
  if (text.find(kSuppressionMarker) == std::string_view::npos) return {};
  if (text.size() > UINT32_MAX) return {};
  std::vector<Comment> comments;
  Arena arena;
  const bool parsed = !parse(arena, text, gate_parse_options(kind, &comments)).gave_up;
  return suppressions_in(text, parsed ? &comments : nullptr);
}

std::vector<Suppression> suppressions_in(std::string_view text, const std::vector<CommentSpan>* parsed) {
  std::vector<Suppression> found;
  if (text.find(kSuppressionMarker) == std::string_view::npos) return found;
  if (text.size() > UINT32_MAX) return found;
  std::vector<Comment> lexed;
  if (parsed == nullptr) lexed = lexed_comments(text);
  const std::vector<Comment>& comments = parsed != nullptr ? *parsed : lexed;
  uint64_t line = 1;
  size_t line_start = 0;
  for (const Comment& c : comments) {
    // Comments come in order: the line count moves forward only.
    for (size_t nl = text.find('\n', line_start); nl != std::string_view::npos && nl < c.start;
         nl = text.find('\n', line_start)) {
      ++line;
      line_start = nl + 1;
    }
    if (line > UINT32_MAX) break;
    if (text.substr(c.start, c.end - c.start).find(kSuppressionMarker) == std::string_view::npos) continue;
    read_comment(text, c, static_cast<uint32_t>(line), line_start, found);
  }
  return found;
}

}  // namespace tessaron::gate
