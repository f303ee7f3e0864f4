#pragma once
// Enumerates the children of one node in source order, for walks that do
// not care about each kind's fields. The fields TypeScript adds to
// JavaScript kinds (type parameters, return types, type annotations and
// arguments) are left out when absent, so a JavaScript tree walks as it did
// without them. The visitor gets `node(const Node*)` for
// a single child (null when absent) and `list(const NodeList&)` for a list.
#include "detect/syntax/ast.h"

namespace tessaron {

template <class V>
void visit_children(const Node* n, V& v) {
  switch (n->kind) {
    case NodeKind::kProgram: {
      auto* p = static_cast<const Program*>(n);
      v.list(p->directives);
      v.list(p->body);
      return;
    }
    case NodeKind::kFunctionBody: {
      auto* p = static_cast<const FunctionBody*>(n);
      v.list(p->directives);
      v.list(p->body);
      return;
    }
    case NodeKind::kDirective:
      v.node(static_cast<const Directive*>(n)->expression);
      return;
    case NodeKind::kExpressionStatement:
      v.node(static_cast<const ExpressionStatement*>(n)->expression);
      return;
    case NodeKind::kReturnStatement:
      v.node(static_cast<const ReturnStatement*>(n)->argument);
      return;
    case NodeKind::kThrowStatement:
      v.node(static_cast<const ThrowStatement*>(n)->argument);
      return;
    case NodeKind::kBreakStatement:
    case NodeKind::kContinueStatement:
      v.node(static_cast<const BreakStatement*>(n)->label);
      return;
    case NodeKind::kJSXClosingElement:
      v.node(static_cast<const JSXClosingElement*>(n)->name);
      return;
    case NodeKind::kImportDefaultSpecifier:
    case NodeKind::kImportNamespaceSpecifier:
      v.node(static_cast<const ImportDefaultSpecifier*>(n)->local);
      return;
    case NodeKind::kExportDefaultDeclaration:
      v.node(static_cast<const ExportDefaultDeclaration*>(n)->declaration);
      return;
    case NodeKind::kChainExpression:
    case NodeKind::kParenthesizedExpression:
    case NodeKind::kDecorator:
    case NodeKind::kJSXExpressionContainer:
    case NodeKind::kJSXSpreadChild:
    case NodeKind::kJSXSpreadAttribute:
      v.node(static_cast<const ChainExpression*>(n)->expression);
      return;
    case NodeKind::kSpreadElement:
    case NodeKind::kRestElement:
    case NodeKind::kAwaitExpression:
    case NodeKind::kYieldExpression:
    case NodeKind::kUnaryExpression:
    case NodeKind::kUpdateExpression:
      v.node(static_cast<const SpreadElement*>(n)->argument);
      return;
    case NodeKind::kBlockStatement:
      v.list(static_cast<const BlockStatement*>(n)->body);
      return;
    case NodeKind::kStaticBlock:
      v.list(static_cast<const StaticBlock*>(n)->body);
      return;
    case NodeKind::kClassBody:
      v.list(static_cast<const ClassBody*>(n)->body);
      return;
    case NodeKind::kWithStatement: {
      auto* p = static_cast<const WithStatement*>(n);
      v.node(p->object);
      v.node(p->body);
      return;
    }
    case NodeKind::kLabeledStatement: {
      auto* p = static_cast<const LabeledStatement*>(n);
      v.node(p->label);
      v.node(p->body);
      return;
    }
    case NodeKind::kIfStatement: {
      auto* p = static_cast<const IfStatement*>(n);
      v.node(p->test);
      v.node(p->consequent);
      v.node(p->alternate);
      return;
    }
    case NodeKind::kConditionalExpression: {
      auto* p = static_cast<const ConditionalExpression*>(n);
      v.node(p->test);
      v.node(p->consequent);
      v.node(p->alternate);
      return;
    }
    case NodeKind::kSwitchStatement: {
      auto* p = static_cast<const SwitchStatement*>(n);
      v.node(p->discriminant);
      v.list(p->cases);
      return;
    }
    case NodeKind::kSwitchCase: {
      auto* p = static_cast<const SwitchCase*>(n);
      v.node(p->test);
      v.list(p->consequent);
      return;
    }
    case NodeKind::kTryStatement: {
      auto* p = static_cast<const TryStatement*>(n);
      v.node(p->block);
      v.node(p->handler);
      v.node(p->finalizer);
      return;
    }
    case NodeKind::kCatchClause: {
      auto* p = static_cast<const CatchClause*>(n);
      v.node(p->param);
      v.node(p->body);
      return;
    }
    case NodeKind::kWhileStatement: {
      auto* p = static_cast<const WhileStatement*>(n);
      v.node(p->test);
      v.node(p->body);
      return;
    }
    case NodeKind::kDoWhileStatement: {
      auto* p = static_cast<const DoWhileStatement*>(n);
      v.node(p->body);
      v.node(p->test);
      return;
    }
    case NodeKind::kForStatement: {
      auto* p = static_cast<const ForStatement*>(n);
      v.node(p->init);
      v.node(p->test);
      v.node(p->update);
      v.node(p->body);
      return;
    }
    case NodeKind::kForInStatement:
    case NodeKind::kForOfStatement: {
      auto* p = static_cast<const ForInStatement*>(n);
      v.node(p->left);
      v.node(p->right);
      v.node(p->body);
      return;
    }
    case NodeKind::kVariableDeclaration:
      v.list(static_cast<const VariableDeclaration*>(n)->declarations);
      return;
    case NodeKind::kVariableDeclarator: {
      auto* p = static_cast<const VariableDeclarator*>(n);
      v.node(p->id);
      v.node(p->init);
      return;
    }
    case NodeKind::kFunctionDeclaration:
    case NodeKind::kFunctionExpression:
    case NodeKind::kArrowFunctionExpression: {
      auto* p = static_cast<const Function*>(n);
      v.node(p->id);
      if (p->type_parameters != nullptr) v.node(p->type_parameters);
      v.list(p->params);
      if (p->return_type != nullptr) v.node(p->return_type);
      v.node(p->body);
      return;
    }
    case NodeKind::kClassDeclaration:
    case NodeKind::kClassExpression: {
      auto* p = static_cast<const Class*>(n);
      v.list(p->decorators);
      v.node(p->id);
      if (p->type_parameters != nullptr) v.node(p->type_parameters);
      v.node(p->super_class);
      if (p->super_type_arguments != nullptr) v.node(p->super_type_arguments);
      v.list(p->implements);
      v.node(p->body);
      return;
    }
    case NodeKind::kMethodDefinition: {
      auto* p = static_cast<const MethodDefinition*>(n);
      v.list(p->decorators);
      v.node(p->key);
      v.node(p->value);
      return;
    }
    case NodeKind::kPropertyDefinition:
    case NodeKind::kAccessorProperty: {
      auto* p = static_cast<const PropertyDefinition*>(n);
      v.list(p->decorators);
      v.node(p->key);
      if (p->type_annotation != nullptr) v.node(p->type_annotation);
      v.node(p->value);
      return;
    }
    case NodeKind::kImportDeclaration: {
      auto* p = static_cast<const ImportDeclaration*>(n);
      v.list(p->specifiers);
      v.node(p->source);
      v.list(p->attributes);
      return;
    }
    case NodeKind::kImportSpecifier: {
      auto* p = static_cast<const ImportSpecifier*>(n);
      v.node(p->imported);
      v.node(p->local);
      return;
    }
    case NodeKind::kImportAttribute: {
      auto* p = static_cast<const ImportAttribute*>(n);
      v.node(p->key);
      v.node(p->value);
      return;
    }
    case NodeKind::kExportNamedDeclaration: {
      auto* p = static_cast<const ExportNamedDeclaration*>(n);
      v.node(p->declaration);
      v.list(p->specifiers);
      v.node(p->source);
      v.list(p->attributes);
      return;
    }
    case NodeKind::kExportSpecifier: {
      auto* p = static_cast<const ExportSpecifier*>(n);
      v.node(p->local);
      v.node(p->exported);
      return;
    }
    case NodeKind::kExportAllDeclaration: {
      auto* p = static_cast<const ExportAllDeclaration*>(n);
      v.node(p->exported);
      v.node(p->source);
      v.list(p->attributes);
      return;
    }
    case NodeKind::kTemplateLiteral: {
      // Quasis and expressions interleaved, as they stand in the source.
      auto* p = static_cast<const TemplateLiteral*>(n);
      for (uint32_t i = 0; i < p->quasis.size; ++i) {
        v.node(p->quasis[i]);
        if (i < p->expressions.size) v.node(p->expressions[i]);
      }
      return;
    }
    case NodeKind::kTaggedTemplateExpression: {
      auto* p = static_cast<const TaggedTemplateExpression*>(n);
      v.node(p->tag);
      if (p->type_arguments != nullptr) v.node(p->type_arguments);
      v.node(p->quasi);
      return;
    }
    case NodeKind::kArrayExpression:
    case NodeKind::kArrayPattern:
      v.list(static_cast<const ArrayExpression*>(n)->elements);
      return;
    case NodeKind::kObjectExpression:
    case NodeKind::kObjectPattern:
      v.list(static_cast<const ObjectExpression*>(n)->properties);
      return;
    case NodeKind::kProperty: {
      auto* p = static_cast<const Property*>(n);
      if (!(p->flags & node_flags::kShorthand)) v.node(p->key);
      v.node(p->value);
      return;
    }
    case NodeKind::kBinaryExpression:
    case NodeKind::kLogicalExpression:
    case NodeKind::kAssignmentExpression:
    case NodeKind::kAssignmentPattern: {
      auto* p = static_cast<const BinaryExpression*>(n);
      v.node(p->left);
      v.node(p->right);
      return;
    }
    case NodeKind::kCallExpression:
    case NodeKind::kNewExpression: {
      auto* p = static_cast<const CallExpression*>(n);
      v.node(p->callee);
      if (p->type_arguments != nullptr) v.node(p->type_arguments);
      v.list(p->arguments);
      return;
    }
    case NodeKind::kMemberExpression: {
      auto* p = static_cast<const MemberExpression*>(n);
      v.node(p->object);
      v.node(p->property);
      return;
    }
    case NodeKind::kSequenceExpression:
      v.list(static_cast<const SequenceExpression*>(n)->expressions);
      return;
    case NodeKind::kMetaProperty: {
      auto* p = static_cast<const MetaProperty*>(n);
      v.node(p->meta);
      v.node(p->property);
      return;
    }
    case NodeKind::kImportExpression: {
      auto* p = static_cast<const ImportExpression*>(n);
      v.node(p->source);
      v.node(p->options);
      return;
    }
    case NodeKind::kJSXElement: {
      auto* p = static_cast<const JSXElement*>(n);
      v.node(p->opening);
      v.list(p->children);
      v.node(p->closing);
      return;
    }
    case NodeKind::kJSXOpeningElement: {
      auto* p = static_cast<const JSXOpeningElement*>(n);
      v.node(p->name);
      if (p->type_arguments != nullptr) v.node(p->type_arguments);
      v.list(p->attributes);
      return;
    }
    case NodeKind::kJSXFragment:
      v.list(static_cast<const JSXFragment*>(n)->children);
      return;
    case NodeKind::kJSXAttribute: {
      auto* p = static_cast<const JSXAttribute*>(n);
      v.node(p->name);
      v.node(p->value);
      return;
    }
    case NodeKind::kJSXNamespacedName: {
      auto* p = static_cast<const JSXNamespacedName*>(n);
      v.node(p->ns);
      v.node(p->name);
      return;
    }
    case NodeKind::kJSXMemberExpression: {
      auto* p = static_cast<const JSXMemberExpression*>(n);
      v.node(p->object);
      v.node(p->property);
      return;
    }
    case NodeKind::kTSAnnotated: {
      auto* p = static_cast<const TSAnnotated*>(n);
      v.list(p->decorators);
      v.node(p->target);
      v.node(p->type);
      return;
    }
#define TESSARON_TS_CASE(name) case NodeKind::k##name:
      TESSARON_TS_GENERIC_KINDS(TESSARON_TS_CASE)
#undef TESSARON_TS_CASE
      v.list(static_cast<const TSNode*>(n)->children);
      return;
    case NodeKind::kEmptyStatement:
    case NodeKind::kDebuggerStatement:
    case NodeKind::kIdentifier:
    case NodeKind::kBindingIdentifier:
    case NodeKind::kPrivateIdentifier:
    case NodeKind::kStringLiteral:
    case NodeKind::kNumericLiteral:
    case NodeKind::kBigIntLiteral:
    case NodeKind::kBooleanLiteral:
    case NodeKind::kNullLiteral:
    case NodeKind::kRegExpLiteral:
    case NodeKind::kTemplateElement:
    case NodeKind::kThisExpression:
    case NodeKind::kSuper:
    case NodeKind::kJSXIdentifier:
    case NodeKind::kJSXEmptyExpression:
    case NodeKind::kJSXText:
      return;
  }
}

}  // namespace tessaron
