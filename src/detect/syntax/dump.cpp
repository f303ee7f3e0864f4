#include "detect/syntax/dump.h"

#include <vector>

#include "detect/syntax/ast_children.h"
#include "detect/syntax/token.h"
#include "common/json_escape.h"

namespace tessaron {

std::string_view node_kind_name(NodeKind kind) {
  static constexpr std::string_view kNames[] = {
#define TESSARON_KIND_NAME(name) #name,
      TESSARON_NODE_KINDS(TESSARON_KIND_NAME)
#undef TESSARON_KIND_NAME
  };
  return kNames[static_cast<size_t>(kind)];
}

namespace {

struct Item {
  const Node* node;
  std::string_view text;  // when not empty: punctuation to print
  bool is_null;
};

struct Collector {
  std::vector<Item>& items;
  void node(const Node* n) { items.push_back(Item{n, {}, n == nullptr}); }
  void list(const NodeList& l) {
    if (l.empty()) return;
    items.push_back(Item{nullptr, "[", false});
    for (const Node* n : l) items.push_back(Item{n, {}, n == nullptr});
    items.push_back(Item{nullptr, "]", false});
  }
};

void append_attributes(std::string& out, const Node* n) {
  using namespace node_flags;
  switch (n->kind) {
    case NodeKind::kUnaryExpression:
    case NodeKind::kUpdateExpression:
    case NodeKind::kBinaryExpression:
    case NodeKind::kLogicalExpression:
    case NodeKind::kAssignmentExpression:
      out += ' ';
      out += token_text(static_cast<TokenKind>(n->op));
      break;
    case NodeKind::kVariableDeclaration: {
      static constexpr std::string_view kKinds[] = {"var", "let", "const", "using", "await-using"};
      out += ' ';
      out += kKinds[n->op];
      break;
    }
    case NodeKind::kProperty:
      if (n->op == static_cast<uint8_t>(PropertyKind::kGet)) out += " get";
      if (n->op == static_cast<uint8_t>(PropertyKind::kSet)) out += " set";
      break;
    case NodeKind::kMethodDefinition: {
      static constexpr std::string_view kKinds[] = {"method", "constructor", "get", "set"};
      out += ' ';
      out += kKinds[n->op];
      break;
    }
    default:
      break;
  }
  static constexpr struct {
    uint16_t bit;
    std::string_view name;
  } kFlags[] = {{kComputed, "computed"},   {kOptional, "optional"},     {kShorthand, "shorthand"},
                {kMethod, "method"},       {kStatic, "static"},         {kAsync, "async"},
                {kGenerator, "generator"}, {kExpressionBody, "expression"}, {kAwait, "await"},
                {kSelfClosing, "selfclosing"}, {kPrefix, "prefix"},     {kDelegate, "delegate"},
                {kModule, "module"},       {kStrict, "strict"}};
  if (n->kind == NodeKind::kBooleanLiteral || n->kind == NodeKind::kTemplateElement) return;
  for (const auto& f : kFlags) {
    if (n->flags & f.bit) {
      out += ' ';
      out += f.name;
    }
  }
}

// Leaves print without parentheses; returns false for other kinds.
bool append_leaf(std::string& out, const Node* n, std::string_view source) {
  auto text = [&]() { return source.substr(n->span.start, n->span.end - n->span.start); };
  switch (n->kind) {
    case NodeKind::kIdentifier:
    case NodeKind::kJSXIdentifier:
      out += static_cast<const Identifier*>(n)->name;
      return true;
    case NodeKind::kBindingIdentifier:
      out += "(Binding ";
      out += static_cast<const Identifier*>(n)->name;
      out += ')';
      return true;
    case NodeKind::kPrivateIdentifier:
      out += '#';
      out += static_cast<const Identifier*>(n)->name;
      return true;
    case NodeKind::kStringLiteral:
      append_json_string(out, static_cast<const StringLiteral*>(n)->value);
      return true;
    case NodeKind::kNumericLiteral:
    case NodeKind::kBigIntLiteral:
    case NodeKind::kRegExpLiteral:
      out += text();
      return true;
    case NodeKind::kBooleanLiteral:
      out += (n->flags & node_flags::kTrue) ? "true" : "false";
      return true;
    case NodeKind::kNullLiteral:
      out += "null";
      return true;
    case NodeKind::kThisExpression:
      out += "this";
      return true;
    case NodeKind::kSuper:
      out += "super";
      return true;
    case NodeKind::kTemplateElement:
      out += '`';
      out += text();
      out += '`';
      return true;
    case NodeKind::kJSXText:
      out += "(JSXText ";
      append_json_string(out, text());
      out += ')';
      return true;
    case NodeKind::kEmptyStatement:
    case NodeKind::kDebuggerStatement:
    case NodeKind::kJSXEmptyExpression:
      out += '(';
      out += node_kind_name(n->kind);
      out += ')';
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string dump_tree(const Node* root, std::string_view source) {
  std::string out;
  std::vector<Item> stack;
  std::vector<Item> children;
  stack.push_back(Item{root, {}, root == nullptr});
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (!it.text.empty()) {
      if (it.text == "[" && !out.empty() && out.back() != '(' && out.back() != '[') out += ' ';
      out += it.text;
      continue;
    }
    if (!out.empty() && out.back() != '(' && out.back() != '[') out += ' ';
    if (it.is_null) {
      out += '_';
      continue;
    }
    const Node* n = it.node;
    if (append_leaf(out, n, source)) continue;
    out += '(';
    out += node_kind_name(n->kind);
    append_attributes(out, n);
    children.clear();
    Collector c{children};
    visit_children(n, c);
    stack.push_back(Item{nullptr, ")", false});
    for (size_t i = children.size(); i-- > 0;) stack.push_back(children[i]);
  }
  return out;
}

}  // namespace tessaron
