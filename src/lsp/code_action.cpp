/*
 * Builds the text of a suppression comment for a given line, choosing the comment form from the
 * syntax tree. The FixLines constructor parses the text once and keeps only sorted byte spans from
 * the JSX children; each later query is a binary search in them. It holds a view of the text, so
 * the caller's buffer must outlive it.
 */
#include "lsp/code_action.h"

#include <algorithm>
#include <cstdint>

#include "detect/syntax/arena.h"
#include "detect/syntax/parser.h"
#include "detect/syntax/walk.h"
#include "gate/suppression.h"

namespace tessaron::lsp {
namespace {

// Gathers where a line's first byte stands among JSX children: the first
// byte of each child, and the whole of each JSX text.
struct JsxChildSpans {
  std::vector<std::pair<size_t, size_t>>& spans;

  bool enter(const Node* n) {
    const NodeList* children = nullptr;
    if (n->kind == NodeKind::kJSXElement) children = &static_cast<const JSXElement*>(n)->children;
    if (n->kind == NodeKind::kJSXFragment) children = &static_cast<const JSXFragment*>(n)->children;
    if (children != nullptr) {
      for (const Node* c : *children) {
        if (c == nullptr) continue;
        // Spans are half open. Text at bytes 10 to 15 gives {10, 15}, but an element starting at
        // 15 gives only {15, 16}, so a line that begins inside its tag does not count.
        spans.emplace_back(c->span.start, c->kind == NodeKind::kJSXText ? std::max(c->span.end, c->span.start + 1)
                                                                        : c->span.start + 1);
      }
    }
    return true;
  }
};

}  // namespace

FixLines::FixLines(std::string_view path_text, std::string_view text) : text_(text), map_(text) {
  Arena arena;
  const Program* program = parse(arena, text, parse_options_for_path(path_text, false)).program;
  WalkStack stack;
  JsxChildSpans finder{jsx_};
  walk_tree(program, stack, finder);
  std::sort(jsx_.begin(), jsx_.end());
}

bool FixLines::starts_in_jsx(uint32_t line) const {
  size_t offset = map_.offset({line, 0}, PositionEncoding::kUtf8);
  while (offset < text_.size() && (text_[offset] == ' ' || text_[offset] == '\t')) ++offset;
  // SIZE_MAX puts the search past a span starting exactly at the offset, so the one before it is
  // the last that could hold it. With {10, 15} and {15, 16}, offset 12 matches and 16 does not.
  auto after = std::upper_bound(jsx_.begin(), jsx_.end(), std::pair<size_t, size_t>{offset, SIZE_MAX});
  return after != jsx_.begin() && offset < std::prev(after)->second;
}

std::string FixLines::suppression_line(uint32_t line, std::string_view rule) const {
  size_t start = map_.offset({line, 0}, PositionEncoding::kUtf8);
  size_t indent_end = start;
  while (indent_end < text_.size() && (text_[indent_end] == ' ' || text_[indent_end] == '\t')) ++indent_end;
  std::string out(text_.substr(start, indent_end - start));
  const std::string body = std::string(gate::kSuppressionMarker) + " " + std::string(rule) + ": ";
  out += starts_in_jsx(line) ? "{/* " + body + " */}" : "// " + body;
  size_t lf = text_.find('\n', start);
  // Copies the line's own ending; a last line without one gets "\n". Checking lf > start keeps lf
  // - 1 from wrapping when the text begins with an empty line.
  out += lf != std::string_view::npos && lf > start && text_[lf - 1] == '\r' ? "\r\n" : "\n";
  return out;
}

bool line_starts_in_jsx(std::string_view path_text, std::string_view text, uint32_t line) {
  return FixLines(path_text, text).starts_in_jsx(line);
}

std::string suppression_line(std::string_view path_text, std::string_view text, uint32_t line, std::string_view rule) {
  return FixLines(path_text, text).suppression_line(line, rule);
}

}  // namespace tessaron::lsp
