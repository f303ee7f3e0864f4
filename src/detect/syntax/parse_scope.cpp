// Declared names and the errors of declaring one twice: `let a; var a;`,
// `let a; let a;`, `function f(a) { let a; }`, `catch (e) { let e; }`.
// Names are collected per function (vars hoist to it) and checked when the
// function's scope closes, with one sort, so that large scopes stay cheap.
#include <algorithm>

#include "detect/syntax/parser_impl.h"

namespace tessaron {

void Parser::open_scope(bool function_scope) {
  scopes_.push_back(ScopeRecord{scope_, function_scope, declared_.size()});
  scope_ = static_cast<uint32_t>(scopes_.size() - 1);
}

void Parser::close_scope() {
  ScopeRecord closing = scopes_[scope_];
  if (closing.function_scope) {
    check_redeclarations(closing.first_entry);
    declared_.resize(closing.first_entry);
    // The scopes opened inside this function are gone with it.
    scopes_.resize(scope_);
  }
  scope_ = closing.parent;
}

void Parser::declare_now(const Node* target, BindingKind kind) {
  if (target == nullptr || scope_ == UINT32_MAX || !early_errors_) return;
  bool strict = ctx_ & ctx::kStrict;
  // Patterns nest no deeper than the parser allowed; walk them with a stack
  // all the same.
  const Node* stack[64];
  size_t top = 0;
  stack[top++] = target;
  while (top > 0) {
    const Node* n = stack[--top];
    if (n == nullptr) continue;
    switch (n->kind) {
      case NodeKind::kBindingIdentifier: {
        auto* id = static_cast<const Identifier*>(n);
        uint32_t hash = 2166136261u;  // FNV-1a
        for (char c : id->name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        declared_.push_back(DeclaredName{id->name, hash, id->span.start, scope_, kind, strict});
        break;
      }
      case NodeKind::kArrayPattern: {
        const NodeList& list = static_cast<const ArrayPattern*>(n)->elements;
        for (uint32_t i = list.size; i-- > 0;) {
          if (top == 64) {
            declare(list[i], kind);  // rare: a pattern wider than the stack
          } else {
            stack[top++] = list[i];
          }
        }
        break;
      }
      case NodeKind::kObjectPattern: {
        const NodeList& list = static_cast<const ObjectPattern*>(n)->properties;
        for (uint32_t i = list.size; i-- > 0;) {
          if (top == 64) {
            declare(list[i], kind);
          } else {
            stack[top++] = list[i];
          }
        }
        break;
      }
      case NodeKind::kProperty: stack[top++] = static_cast<const Property*>(n)->value; break;
      case NodeKind::kRestElement: stack[top++] = static_cast<const RestElement*>(n)->argument; break;
      case NodeKind::kAssignmentPattern: stack[top++] = static_cast<const AssignmentPattern*>(n)->left; break;
      default: break;
    }
  }
}

void Parser::check_redeclarations(size_t first_entry) {
  size_t count = declared_.size() - first_entry;
  if (count < 2 || failed()) return;
  // Sort by name hash: equal names end up next to each other (with the odd
  // colliding name among them, told apart below by comparing names).
  order_.clear();
  for (size_t i = first_entry; i < declared_.size(); ++i) {
    order_.push_back((uint64_t{declared_[i].hash} << 32) | i);
  }
  std::sort(order_.begin(), order_.end());
  auto entry = [&](size_t k) -> const DeclaredName& { return declared_[order_[k] & 0xFFFFFFFFu]; };
  auto is_lexical = [](BindingKind k) { return k == BindingKind::kLexical || k == BindingKind::kBlockFunction; };
  // Whether `outer` is `inner` or one of its enclosing scopes.
  auto encloses = [&](uint32_t outer, uint32_t inner) {
    for (uint32_t s = inner; s != UINT32_MAX; s = scopes_[s].parent) {
      if (s == outer) return true;
      if (scopes_[s].function_scope) return false;
    }
    return false;
  };
  // Many declarations of one name (a `let` in each of thousands of blocks)
  // would make the pairwise check quadratic; the check is best effort, so it
  // stops after a fixed amount of work.
  size_t budget = size_t{1} << 22;
  size_t group = 0;
  while (group < order_.size()) {
    size_t end = group + 1;
    while (end < order_.size() && (order_[end] >> 32) == (order_[group] >> 32)) ++end;
    for (size_t i = group; i < end && end - group > 1; ++i) {
      const DeclaredName& a = entry(i);
      if (!is_lexical(a.kind) && a.kind != BindingKind::kCatchSimple && a.kind != BindingKind::kCatchPattern &&
          a.kind != BindingKind::kParam) {
        continue;
      }
      for (size_t j = group; j < end; ++j) {
        if (j == i) continue;
        if (budget-- == 0) return;
        const DeclaredName& b = entry(j);
        if (b.name != a.name) continue;
        bool conflict = false;
        if (is_lexical(a.kind)) {
          if (b.scope == a.scope) {
            // Sloppy code may declare the same function twice in a block.
            conflict = !(a.kind == BindingKind::kBlockFunction && b.kind == BindingKind::kBlockFunction && !a.strict &&
                         !b.strict);
          } else if (b.kind == BindingKind::kVar) {
            conflict = encloses(a.scope, b.scope);  // the var hoists through a's scope
          }
        } else if (a.kind == BindingKind::kParam) {
          // Parameters live in the function scope; its body's lexical names
          // may not repeat them (handled from the lexical side above).
          continue;
        } else {
          // A catch parameter: lexical names of its block clash, and so does
          // a var when the parameter is a pattern.
          if (b.scope == a.scope) {
            conflict = is_lexical(b.kind) || (b.kind == BindingKind::kVar && a.kind == BindingKind::kCatchPattern);
          } else if (b.kind == BindingKind::kVar && a.kind == BindingKind::kCatchPattern) {
            conflict = encloses(a.scope, b.scope);
          }
        }
        if (conflict) {
          report(std::max(a.offset, b.offset), msg::kRedeclaration);
          i = end;
          break;
        }
      }
    }
    group = end;
  }
}

}  // namespace tessaron
