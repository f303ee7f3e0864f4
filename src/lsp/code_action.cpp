#include "lsp/code_action.h"

#include "detect/syntax/arena.h"
#include "detect/syntax/parser.h"
#include "detect/syntax/walk.h"
#include "gate/suppression.h"

namespace tessaron::lsp {
namespace {

// Finds a JSX child that starts at `offset` or JSX text that holds it.
struct JsxChildFinder {
  size_t offset;
  bool found = false;

  bool enter(const Node* n) {
    if (found || offset < n->span.start || offset >= n->span.end) return false;
    const NodeList* children = nullptr;
    if (n->kind == NodeKind::kJSXElement) children = &static_cast<const JSXElement*>(n)->children;
    if (n->kind == NodeKind::kJSXFragment) children = &static_cast<const JSXFragment*>(n)->children;
    if (children != nullptr) {
      for (const Node* c : *children) {
        if (c == nullptr) continue;
        if (c->span.start == offset ||
            (c->kind == NodeKind::kJSXText && c->span.start <= offset && offset < c->span.end)) {
          found = true;
          return false;
        }
      }
    }
    return true;
  }
};

}  // namespace

bool line_starts_in_jsx(std::string_view path_text, std::string_view text, uint32_t line) {
  LineMap map(text);
  size_t offset = map.offset({line, 0}, PositionEncoding::kUtf8);
  while (offset < text.size() && (text[offset] == ' ' || text[offset] == '\t')) ++offset;
  Arena arena;
  const Program* program = parse(arena, text, parse_options_for_path(path_text, false)).program;
  WalkStack stack;
  JsxChildFinder finder{offset};
  walk_tree(program, stack, finder);
  return finder.found;
}

std::string suppression_line(std::string_view path_text, std::string_view text, uint32_t line, std::string_view rule) {
  LineMap map(text);
  size_t start = map.offset({line, 0}, PositionEncoding::kUtf8);
  size_t indent_end = start;
  while (indent_end < text.size() && (text[indent_end] == ' ' || text[indent_end] == '\t')) ++indent_end;
  std::string out(text.substr(start, indent_end - start));
  const std::string body = std::string(gate::kSuppressionMarker) + " " + std::string(rule) + ": ";
  out += line_starts_in_jsx(path_text, text, line) ? "{/* " + body + " */}" : "// " + body;
  size_t lf = text.find('\n', start);
  out += lf != std::string_view::npos && lf > start && text[lf - 1] == '\r' ? "\r\n" : "\n";
  return out;
}

}  // namespace tessaron::lsp
