/*
 * Turns a syntax tree into one line of S-expression text. ast.def is expanded into a table holding
 * each node kind's name, how its op field reads and how the node prints. dump_tree hands a Printer
 * to walk_tree, whose callbacks append to one shared output string. On entering a node the Printer
 * first tries the leaf forms; a node that is no leaf gets an opening parenthesis, its kind, op and
 * flags, then its children, and a closing parenthesis on leaving.
 */
#include "detect/syntax/dump.h"

#include <vector>

#include "common/json_escape.h"
#include "detect/syntax/token.h"
#include "detect/syntax/walk.h"

namespace tessaron {

namespace {

// What Node::op holds and how a node prints (the Op and Dump columns of
// ast.def).
enum class OpForm : uint8_t {
  // Each enumerator is reached by pasting `k` before a word in the Op column, so a new word there
  // needs an enumerator of that name here, and a case in append_op.
  kNone,
  kToken,
  kDeclarationKind,
  kPropertyKind,
  kMethodKind,
  kSignatureKind,
  kTSOperator,
  kTSModuleKind,
};
// Pasted together from the Dump column in the same way. kTree is the one form that lets children
// print; the others make the node a leaf that append_leaf writes whole.
enum class DumpForm : uint8_t {
  kTree,
  kName,
  kBinding,
  kPrivate,
  kString,
  kSource,
  kBoolean,
  kNull,
  kThis,
  kSuper,
  kTemplate,
  kKindAndSource,
  kKindAndString,
  kKindOnly,
};

struct KindInfo {
  std::string_view name;
  OpForm op;
  DumpForm dump;
};

// Rows follow the order of ast.def and kind_info indexes them by the value of NodeKind without a
// range check, so NodeKind has to list its kinds in that same order. A row whose Op is Token and
// Dump is Tree becomes {"<Kind>", OpForm::kToken, DumpForm::kTree}.
constexpr KindInfo kKinds[] = {
#define TESSARON_NODE(Kind, Size, Op, Dump, Fields) {#Kind, OpForm::k##Op, DumpForm::k##Dump},
#define TESSARON_KIND(Kind, Shape, Op, Dump) {#Kind, OpForm::k##Op, DumpForm::k##Dump},
#include "detect/syntax/ast.def"
};

const KindInfo& kind_info(NodeKind kind) { return kKinds[static_cast<size_t>(kind)]; }

}  // namespace

std::string_view node_kind_name(NodeKind kind) { return kind_info(kind).name; }

namespace {

// The meaning of n->op depends on the kind, so the table picks the reading. Each word brings its
// own leading space, which lets a kind without an op add nothing.
void append_op(std::string& out, const Node* n) {
  switch (kind_info(n->kind).op) {
    case OpForm::kNone: return;
    case OpForm::kToken:
      out += ' ';
      out += token_text(static_cast<TokenKind>(n->op));
      return;
    case OpForm::kDeclarationKind: {
      // Indexed directly by op, so the order is that of the stored values: 2 prints ` const`, 4
      // prints ` await-using`. A new declaration kind needs its name at the matching place.
      static constexpr std::string_view kNames[] = {"var", "let", "const", "using", "await-using"};
      out += ' ';
      out += kNames[n->op];
      return;
    }
    // Only accessors are marked here; any other property kind prints no word.
    case OpForm::kPropertyKind:
      if (n->op == static_cast<uint8_t>(PropertyKind::kGet)) out += " get";
      if (n->op == static_cast<uint8_t>(PropertyKind::kSet)) out += " set";
      return;
    case OpForm::kMethodKind: {
      static constexpr std::string_view kNames[] = {"method", "constructor", "get", "set"};
      out += ' ';
      out += kNames[n->op];
      return;
    }
    // Signatures store a MethodKind but, unlike methods, leave the plain kind unprinted.
    case OpForm::kSignatureKind:
      if (n->op == static_cast<uint8_t>(MethodKind::kGet)) out += " get";
      if (n->op == static_cast<uint8_t>(MethodKind::kSet)) out += " set";
      return;
    case OpForm::kTSOperator: {
      static constexpr std::string_view kNames[] = {"keyof", "unique", "readonly"};
      out += ' ';
      out += kNames[n->op];
      return;
    }
    case OpForm::kTSModuleKind: {
      static constexpr std::string_view kNames[] = {"namespace", "module", "global"};
      out += ' ';
      out += kNames[n->op];
      return;
    }
  }
}

void append_flags(std::string& out, const Node* n) {
  using namespace node_flags;
  // The order of this table, not the order of the bits, is the order of the output: a node with
  // kAsync and kStatic prints ` static async`. Moving a row changes existing dumps. A flag without
  // a row stays silent, as kTrue does, which shows only through the boolean leaf.
  static constexpr struct {
    uint32_t bit;
    std::string_view name;
  } kFlags[] = {{kComputed, "computed"},
                {kOptional, "optional"},
                {kShorthand, "shorthand"},
                {kMethod, "method"},
                {kStatic, "static"},
                {kAsync, "async"},
                {kGenerator, "generator"},
                {kExpressionBody, "expression"},
                {kAwait, "await"},
                {kSelfClosing, "selfclosing"},
                {kPrefix, "prefix"},
                {kDelegate, "delegate"},
                {kModule, "module"},
                {kStrict, "strict"},
                {kDeclare, "declare"},
                {kAbstract, "abstract"},
                {kReadonly, "readonly"},
                {kOverride, "override"},
                {kPublic, "public"},
                {kPrivate, "private"},
                {kProtected, "protected"},
                {kDefinite, "definite"},
                {kTypeOnly, "type"},
                {kConst, "const"},
                {kIn, "in"},
                {kOut, "out"},
                {kAsserts, "asserts"},
                {kMinusReadonly, "-readonly"},
                {kMinusOptional, "-optional"}};
  for (const auto& f : kFlags) {
    if (n->flags & f.bit) {
      out += ' ';
      out += f.name;
    }
  }
}

// Leaves print without parentheses around children; returns false for a
// node printed as a tree.
bool append_leaf(std::string& out, const Node* n, std::string_view source) {
  // Spans are byte offsets with an exclusive end, so `source` must be the same text the tree was
  // parsed from.
  auto text = [&]() { return source.substr(n->span.start, n->span.end - n->span.start); };
  switch (kind_info(n->kind).dump) {
    case DumpForm::kTree: return false;
    // The casts to IdentifierLike and StringLiteral rest on the Dump column alone, so a kind may
    // use these forms only if its node has that layout.
    case DumpForm::kName: out += static_cast<const IdentifierLike*>(n)->name; return true;
    case DumpForm::kBinding:
      out += "(Binding ";
      out += static_cast<const IdentifierLike*>(n)->name;
      out += ')';
      return true;
    case DumpForm::kPrivate:
      out += '#';
      out += static_cast<const IdentifierLike*>(n)->name;
      return true;
    case DumpForm::kString: append_json_string(out, static_cast<const StringLiteral*>(n)->value); return true;
    case DumpForm::kSource: out += text(); return true;
    case DumpForm::kBoolean: out += (n->flags & node_flags::kTrue) ? "true" : "false"; return true;
    case DumpForm::kNull: out += "null"; return true;
    case DumpForm::kThis: out += "this"; return true;
    case DumpForm::kSuper: out += "super"; return true;
    case DumpForm::kTemplate:
      out += '`';
      out += text();
      out += '`';
      return true;
    case DumpForm::kKindAndSource:
      out += '(';
      out += node_kind_name(n->kind);
      out += ' ';
      out += text();
      out += ')';
      return true;
    // Same shape as the form above, but the text is escaped as a JSON string instead of being
    // copied as written.
    case DumpForm::kKindAndString:
      out += '(';
      out += node_kind_name(n->kind);
      out += ' ';
      append_json_string(out, text());
      out += ')';
      return true;
    case DumpForm::kKindOnly:
      out += '(';
      out += node_kind_name(n->kind);
      out += ')';
      return true;
  }
  return false;
}

// Prints the S-expression as the walk enters and leaves nodes.
struct Printer {
  std::string& out;
  std::string_view source;
  // Puts one space between siblings and none at the very start or just after an opening bracket,
  // so callers never track whether they are first.
  void separate() {
    if (!out.empty() && out.back() != '(' && out.back() != '[') out += ' ';
  }
  bool enter(const Node* n) {
    separate();
    // A leaf is already complete, so the false result has to keep the walk from its children and
    // from leave, which would add an unmatched `)`.
    if (append_leaf(out, n, source)) return false;
    out += '(';
    out += node_kind_name(n->kind);
    append_op(out, n);
    append_flags(out, n);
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
  // A missing root prints the same mark as a missing child.
  if (root == nullptr) return "_";
  WalkStack stack;
  Printer printer{out, source};
  walk_tree(root, stack, printer);
  return out;
}

}  // namespace tessaron
