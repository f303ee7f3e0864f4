#include "detect/syntax/dump.h"

#include <vector>

#include "detect/syntax/walk.h"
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
    case NodeKind::kTSTypeOperator: {
      static constexpr std::string_view kOps[] = {"keyof", "unique", "readonly"};
      out += ' ';
      out += kOps[n->op];
      break;
    }
    case NodeKind::kTSModuleDeclaration: {
      static constexpr std::string_view kKinds[] = {"namespace", "module", "global"};
      out += ' ';
      out += kKinds[n->op];
      break;
    }
    case NodeKind::kTSMethodSignature:
      if (n->op == static_cast<uint8_t>(MethodKind::kGet)) out += " get";
      if (n->op == static_cast<uint8_t>(MethodKind::kSet)) out += " set";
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
    uint32_t bit;
    std::string_view name;
  } kFlags[] = {{kComputed, "computed"},   {kOptional, "optional"},     {kShorthand, "shorthand"},
                {kMethod, "method"},       {kStatic, "static"},         {kAsync, "async"},
                {kGenerator, "generator"}, {kExpressionBody, "expression"}, {kAwait, "await"},
                {kSelfClosing, "selfclosing"}, {kPrefix, "prefix"},     {kDelegate, "delegate"},
                {kModule, "module"},       {kStrict, "strict"},         {kDeclare, "declare"},
                {kAbstract, "abstract"},   {kReadonly, "readonly"},     {kOverride, "override"},
                {kPublic, "public"},       {kPrivate, "private"},       {kProtected, "protected"},
                {kDefinite, "definite"},   {kTypeOnly, "type"},         {kConst, "const"},
                {kIn, "in"},               {kOut, "out"},               {kAsserts, "asserts"},
                {kMinusReadonly, "-readonly"}, {kMinusOptional, "-optional"}};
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
    case NodeKind::kTSKeywordType:
      out += "(TSKeywordType ";
      out += text();
      out += ')';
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

// Prints the S-expression as the walk enters and leaves nodes.
struct Printer {
  std::string& out;
  std::string_view source;
  void separate() {
    if (!out.empty() && out.back() != '(' && out.back() != '[') out += ' ';
  }
  bool enter(const Node* n) {
    separate();
    if (append_leaf(out, n, source)) return false;
    out += '(';
    out += node_kind_name(n->kind);
    append_attributes(out, n);
    return true;
  }
  void leave(const Node*) { out += ')'; }
  void null_child() {
    separate();
    out += '_';
  }
  void list_open() {
    separate();
    out += '[';
  }
  void list_close() { out += ']'; }
};

}  // namespace

std::string dump_tree(const Node* root, std::string_view source) {
  std::string out;
  if (root == nullptr) return "_";
  WalkStack stack;
  Printer printer{out, source};
  walk_tree(root, stack, printer);
  return out;
}

}  // namespace tessaron
