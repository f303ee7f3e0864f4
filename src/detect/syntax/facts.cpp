/*
 * Lists a tree's imports, calls, tagged templates and bound names as lines of text. tree_facts
 * gives walk_tree a FactWriter, which looks at each node as it is entered and appends a line to
 * the shared string when the kind is one of those four. Calls and tags share append_callee to
 * describe what is being called.
 */
#include "detect/syntax/facts.h"

#include <vector>

#include "common/json_escape.h"
#include "detect/syntax/walk.h"

namespace tessaron {

namespace {

// "id", "member" or "other", with the name for the first two.
void append_callee(std::string& out, const Node* callee) {
  // The leading space separates this from the offset already written. `f()` gives ` id "f"`,
  // `a.b.c()` gives ` member "c"`, naming only the last property.
  if (callee->kind == NodeKind::kIdentifier) {
    out += " id ";
    append_json_string(out, static_cast<const Identifier*>(callee)->name);
    return;
  }
  // In `a[b]()` the property may also be an identifier, but `b` is then a variable and not the
  // member's name, so computed access ends as ` other`.
  if (callee->kind == NodeKind::kMemberExpression && !(callee->flags & node_flags::kComputed)) {
    const Node* property = static_cast<const MemberExpression*>(callee)->property;
    if (property->kind == NodeKind::kIdentifier) {
      out += " member ";
      append_json_string(out, static_cast<const Identifier*>(property)->name);
      return;
    }
  }
  out += " other";
}

// Writes one line per fact as the walk enters nodes.
struct FactWriter {
  std::string& out;
  bool enter(const Node* n) {
    switch (n->kind) {
      case NodeKind::kImportDeclaration: {
        auto* source = static_cast<const StringLiteral*>(static_cast<const ImportDeclaration*>(n)->source);
        out += "import ";
        out += std::to_string(n->span.start);
        out += ' ';
        append_json_string(out, source->value);
        out += '\n';
        break;
      }
      case NodeKind::kCallExpression:
        out += "call ";
        out += std::to_string(n->span.start);
        append_callee(out, static_cast<const CallExpression*>(n)->callee);
        out += '\n';
        break;
      case NodeKind::kTaggedTemplateExpression:
        out += "tag ";
        out += std::to_string(n->span.start);
        append_callee(out, static_cast<const TaggedTemplateExpression*>(n)->tag);
        out += '\n';
        break;
      // Only names being bound count; a plain kIdentifier falls to the default and gets no line of
      // its own.
      case NodeKind::kBindingIdentifier:
        out += "bind ";
        out += std::to_string(n->span.start);
        out += ' ';
        append_json_string(out, static_cast<const Identifier*>(n)->name);
        out += '\n';
        break;
      default: break;
    }
    // Going on into the children is what finds nested facts: `f(g())` gives the call of `f` at 0,
    // then the call of `g` at 2.
    return true;
  }
};

}  // namespace

std::string tree_facts(const Node* root) {
  std::string out;
  WalkStack stack;
  FactWriter writer{out};
  walk_tree(root, stack, writer);
  return out;
}

}  // namespace tessaron
