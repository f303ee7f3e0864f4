#pragma once
// The syntax tree. Every node starts with its byte span and its kind; each
// kind has one struct (kinds that share a shape share a struct, e.g. an
// ArrayExpression turns into an ArrayPattern in place when it proves to be a
// destructuring target). Nodes live in the file's Arena and are never
// destroyed one by one. Lists are arena arrays of node pointers; a hole in an
// array literal or pattern is a null entry. Optional children are null.
#include <cstdint>
#include <string_view>

namespace tessaron {

struct Span {
  uint32_t start = 0;
  uint32_t end = 0;
};

#define TESSARON_NODE_KINDS(X)                                                                  \
  X(Program) X(FunctionBody) X(Directive)                                                       \
  X(ExpressionStatement) X(BlockStatement) X(EmptyStatement) X(DebuggerStatement)               \
  X(WithStatement) X(ReturnStatement) X(LabeledStatement) X(BreakStatement)                     \
  X(ContinueStatement) X(IfStatement) X(SwitchStatement) X(SwitchCase) X(ThrowStatement)        \
  X(TryStatement) X(CatchClause) X(WhileStatement) X(DoWhileStatement) X(ForStatement)          \
  X(ForInStatement) X(ForOfStatement) X(VariableDeclaration) X(VariableDeclarator)              \
  X(FunctionDeclaration) X(ClassDeclaration)                                                    \
  X(ImportDeclaration) X(ImportSpecifier) X(ImportDefaultSpecifier)                             \
  X(ImportNamespaceSpecifier) X(ImportAttribute) X(ExportNamedDeclaration) X(ExportSpecifier)   \
  X(ExportDefaultDeclaration) X(ExportAllDeclaration)                                           \
  X(Identifier) X(BindingIdentifier) X(PrivateIdentifier)                                       \
  X(StringLiteral) X(NumericLiteral) X(BigIntLiteral) X(BooleanLiteral) X(NullLiteral)          \
  X(RegExpLiteral) X(TemplateLiteral) X(TemplateElement) X(TaggedTemplateExpression)            \
  X(ThisExpression) X(Super) X(ArrayExpression) X(ObjectExpression) X(Property)                 \
  X(SpreadElement) X(FunctionExpression) X(ArrowFunctionExpression) X(ClassExpression)          \
  X(ClassBody) X(MethodDefinition) X(PropertyDefinition) X(AccessorProperty) X(StaticBlock)     \
  X(UnaryExpression) X(UpdateExpression) X(BinaryExpression) X(LogicalExpression)               \
  X(AssignmentExpression) X(ConditionalExpression) X(CallExpression) X(NewExpression)           \
  X(MemberExpression) X(ChainExpression) X(SequenceExpression) X(YieldExpression)               \
  X(AwaitExpression) X(MetaProperty) X(ImportExpression) X(ParenthesizedExpression)             \
  X(Decorator)                                                                                  \
  X(ArrayPattern) X(ObjectPattern) X(RestElement) X(AssignmentPattern)                          \
  X(JSXElement) X(JSXOpeningElement) X(JSXClosingElement) X(JSXFragment) X(JSXAttribute)        \
  X(JSXSpreadAttribute) X(JSXIdentifier) X(JSXNamespacedName) X(JSXMemberExpression)            \
  X(JSXExpressionContainer) X(JSXEmptyExpression) X(JSXText) X(JSXSpreadChild)                 \
  X(TSAnnotated) TESSARON_TS_GENERIC_KINDS(X)

// TypeScript kinds that share the generic TSNode shape: their children in
// source order (a null child is an absent optional part).
#define TESSARON_TS_GENERIC_KINDS(X)                                                            \
  X(TSKeywordType) X(TSThisType) X(TSTypeReference) X(TSQualifiedName) X(TSUnionType)           \
  X(TSIntersectionType) X(TSArrayType) X(TSTupleType) X(TSNamedTupleMember) X(TSOptionalType)   \
  X(TSRestType) X(TSFunctionType) X(TSConstructorType) X(TSTypeLiteral) X(TSPropertySignature)  \
  X(TSMethodSignature) X(TSCallSignature) X(TSConstructSignature) X(TSIndexSignature)           \
  X(TSTypeQuery) X(TSImportType) X(TSIndexedAccessType) X(TSTypeOperator) X(TSConditionalType)  \
  X(TSInferType) X(TSMappedType) X(TSTemplateLiteralType) X(TSLiteralType) X(TSTypePredicate)   \
  X(TSTypeParameterDeclaration) X(TSTypeParameter) X(TSTypeParameterInstantiation)              \
  X(TSAsExpression) X(TSSatisfiesExpression) X(TSTypeAssertion) X(TSNonNullExpression)          \
  X(TSInstantiationExpression) X(TSParameterProperty)                                           \
  X(TSTypeAliasDeclaration) X(TSInterfaceDeclaration) X(TSInterfaceHeritage) X(TSInterfaceBody) \
  X(TSEnumDeclaration) X(TSEnumMember) X(TSModuleDeclaration) X(TSModuleBlock)                  \
  X(TSImportEqualsDeclaration) X(TSExternalModuleReference) X(TSExportAssignment)               \
  X(TSNamespaceExportDeclaration)

enum class NodeKind : uint8_t {
#define TESSARON_KIND_ENUM(name) k##name,
  TESSARON_NODE_KINDS(TESSARON_KIND_ENUM)
#undef TESSARON_KIND_ENUM
};

// The kind's name as written in the dump ("CallExpression").
std::string_view node_kind_name(NodeKind kind);

// Bits of Node::flags; which ones a kind uses is noted at its struct.
namespace node_flags {
constexpr uint32_t kComputed = 1 << 0;
constexpr uint32_t kOptional = 1 << 1;
constexpr uint32_t kShorthand = 1 << 2;
constexpr uint32_t kMethod = 1 << 3;
constexpr uint32_t kStatic = 1 << 4;
constexpr uint32_t kAsync = 1 << 5;
constexpr uint32_t kGenerator = 1 << 6;
constexpr uint32_t kExpressionBody = 1 << 7;
constexpr uint32_t kAwait = 1 << 8;        // for await (...)
constexpr uint32_t kSelfClosing = 1 << 9;  // <a />
constexpr uint32_t kTail = 1 << 10;        // last template element
constexpr uint32_t kPrefix = 1 << 11;      // ++x
constexpr uint32_t kTrue = 1 << 12;        // BooleanLiteral value
constexpr uint32_t kDelegate = 1 << 13;    // yield*
constexpr uint32_t kModule = 1 << 14;      // Program parsed as a module
constexpr uint32_t kStrict = 1 << 15;      // Program or function body is strict code
// TypeScript modifiers and marks.
constexpr uint32_t kDeclare = 1u << 16;
constexpr uint32_t kAbstract = 1u << 17;
constexpr uint32_t kReadonly = 1u << 18;
constexpr uint32_t kOverride = 1u << 19;
constexpr uint32_t kPublic = 1u << 20;
constexpr uint32_t kPrivate = 1u << 21;
constexpr uint32_t kProtected = 1u << 22;
constexpr uint32_t kDefinite = 1u << 23;   // x!: T
constexpr uint32_t kTypeOnly = 1u << 24;   // import type, export type, { type X }
constexpr uint32_t kConst = 1u << 25;      // const enum, <const T>, as const
constexpr uint32_t kIn = 1u << 26;         // <in T>
constexpr uint32_t kOut = 1u << 27;        // <out T>
constexpr uint32_t kAsserts = 1u << 28;    // asserts x is T
constexpr uint32_t kMinusReadonly = 1u << 29;  // mapped type -readonly
constexpr uint32_t kMinusOptional = 1u << 30;  // mapped type -?
}  // namespace node_flags

struct Node {
  Span span;
  NodeKind kind;
  uint8_t op = 0;      // operator token, declaration kind, property kind...
  uint16_t spare = 0;
  uint32_t flags = 0;  // node_flags
};
static_assert(sizeof(Node) == 16);

struct NodeList {
  Node** data = nullptr;
  uint32_t size = 0;
  Node** begin() const { return data; }
  Node** end() const { return data + size; }
  Node* operator[](uint32_t i) const { return data[i]; }
  bool empty() const { return size == 0; }
};

// Values of Node::op for declarations, properties and methods.
enum class DeclarationKind : uint8_t { kVar, kLet, kConst, kUsing, kAwaitUsing };
enum class PropertyKind : uint8_t { kInit, kGet, kSet };
enum class MethodKind : uint8_t { kMethod, kConstructor, kGet, kSet };

// Program: `directives` (the prologue) and then the statements. flags: kModule, kStrict.
struct Program : Node { NodeList directives; NodeList body; };
struct FunctionBody : Node { NodeList directives; NodeList body; };
struct Directive : Node { Node* expression; };  // a StringLiteral

struct ExpressionStatement : Node { Node* expression; };
struct BlockStatement : Node { NodeList body; };
struct WithStatement : Node { Node* object; Node* body; };
struct ReturnStatement : Node { Node* argument; };
struct LabeledStatement : Node { Node* label; Node* body; };
struct BreakStatement : Node { Node* label; };  // also ContinueStatement
using ContinueStatement = BreakStatement;
struct IfStatement : Node { Node* test; Node* consequent; Node* alternate; };
struct SwitchStatement : Node { Node* discriminant; NodeList cases; };
struct SwitchCase : Node { Node* test; NodeList consequent; };  // test null for default
struct ThrowStatement : Node { Node* argument; };
struct TryStatement : Node { Node* block; Node* handler; Node* finalizer; };
struct CatchClause : Node { Node* param; Node* body; };
struct WhileStatement : Node { Node* test; Node* body; };
struct DoWhileStatement : Node { Node* body; Node* test; };
struct ForStatement : Node { Node* init; Node* test; Node* update; Node* body; };
// ForInStatement and ForOfStatement (flags: kAwait).
struct ForInStatement : Node { Node* left; Node* right; Node* body; };
using ForOfStatement = ForInStatement;
struct VariableDeclaration : Node { NodeList declarations; };  // op: DeclarationKind
struct VariableDeclarator : Node { Node* id; Node* init; };

// FunctionDeclaration, FunctionExpression, ArrowFunctionExpression. The body
// is a FunctionBody, or an expression when kExpressionBody is set.
// flags: kAsync, kGenerator, kExpressionBody, kStrict. In TypeScript the
// body is null for an overload or ambient signature (`function f(): void;`,
// an abstract method); `type_parameters` is a TSTypeParameterDeclaration and
// `return_type` a type, both null when absent.
struct Function : Node {
  Node* id;
  Node* type_parameters;
  NodeList params;
  Node* return_type;
  Node* body;
};
// ClassDeclaration, ClassExpression (flags: kAbstract, kDeclare).
// `super_type_arguments` is a TSTypeParameterInstantiation; `implements`
// holds TSInterfaceHeritage nodes.
struct Class : Node {
  NodeList decorators;
  Node* id;
  Node* type_parameters;
  Node* super_class;
  Node* super_type_arguments;
  NodeList implements;
  Node* body;
};
struct ClassBody : Node { NodeList body; };
// op: MethodKind; flags: kStatic, kComputed. `value` is a FunctionExpression.
struct MethodDefinition : Node { NodeList decorators; Node* key; Node* value; };
// PropertyDefinition and AccessorProperty; flags: kStatic, kComputed, and the
// TypeScript modifiers. `type_annotation` is null when absent.
struct PropertyDefinition : Node { NodeList decorators; Node* key; Node* type_annotation; Node* value; };
using AccessorProperty = PropertyDefinition;
struct StaticBlock : Node { NodeList body; };

// `source` is a StringLiteral; `attributes` are ImportAttribute nodes.
struct ImportDeclaration : Node { NodeList specifiers; Node* source; NodeList attributes; };
// `imported` is an Identifier or a StringLiteral; `local` a BindingIdentifier.
struct ImportSpecifier : Node { Node* imported; Node* local; };
struct ImportDefaultSpecifier : Node { Node* local; };  // also ImportNamespaceSpecifier
using ImportNamespaceSpecifier = ImportDefaultSpecifier;
struct ImportAttribute : Node { Node* key; Node* value; };
struct ExportNamedDeclaration : Node {
  Node* declaration;
  NodeList specifiers;
  Node* source;
  NodeList attributes;
};
struct ExportSpecifier : Node { Node* local; Node* exported; };
struct ExportDefaultDeclaration : Node { Node* declaration; };
struct ExportAllDeclaration : Node { Node* exported; Node* source; NodeList attributes; };

// Identifier, BindingIdentifier, PrivateIdentifier (name without '#') and
// JSXIdentifier. The name is a view of the source, or of the arena when the
// source spells it with \u escapes.
struct Identifier : Node { std::string_view name; };
using BindingIdentifier = Identifier;
using PrivateIdentifier = Identifier;
using JSXIdentifier = Identifier;
// The value with its escapes resolved (JSX attribute strings: with their
// character references resolved).
struct StringLiteral : Node { std::string_view value; };
// NumericLiteral, BigIntLiteral, BooleanLiteral (flags: kTrue), NullLiteral,
// ThisExpression, Super, EmptyStatement, DebuggerStatement, JSXEmptyExpression,
// JSXText and TemplateElement (flags: kTail) are plain Nodes: their text is
// the source within their span.
struct RegExpLiteral : Node { std::string_view pattern; std::string_view regex_flags; };
struct TemplateLiteral : Node { NodeList quasis; NodeList expressions; };
// `type_arguments` (a TSTypeParameterInstantiation) is null when absent.
struct TaggedTemplateExpression : Node { Node* tag; Node* type_arguments; Node* quasi; };
// ArrayExpression and ArrayPattern.
struct ArrayExpression : Node { NodeList elements; };
using ArrayPattern = ArrayExpression;
// ObjectExpression and ObjectPattern.
struct ObjectExpression : Node { NodeList properties; };
using ObjectPattern = ObjectExpression;
// op: PropertyKind; flags: kComputed, kShorthand, kMethod. In a pattern the
// value is the binding target.
struct Property : Node { Node* key; Node* value; };
// SpreadElement, RestElement, AwaitExpression, YieldExpression (flags:
// kDelegate), UnaryExpression, UpdateExpression (flags: kPrefix),
// ThrowStatement-like single-operand nodes. op: the operator token.
struct SpreadElement : Node { Node* argument; };
using RestElement = SpreadElement;
using AwaitExpression = SpreadElement;
using YieldExpression = SpreadElement;
using UnaryExpression = SpreadElement;
using UpdateExpression = SpreadElement;
// BinaryExpression, LogicalExpression, AssignmentExpression, AssignmentPattern.
struct BinaryExpression : Node { Node* left; Node* right; };
using LogicalExpression = BinaryExpression;
using AssignmentExpression = BinaryExpression;
using AssignmentPattern = BinaryExpression;
struct ConditionalExpression : Node { Node* test; Node* consequent; Node* alternate; };
// CallExpression (flags: kOptional for `f?.()`) and NewExpression.
// `type_arguments` (a TSTypeParameterInstantiation) is null when absent.
struct CallExpression : Node { Node* callee; Node* type_arguments; NodeList arguments; };
using NewExpression = CallExpression;
// flags: kComputed (`a[b]`), kOptional (`a?.b`). A private member has a
// PrivateIdentifier property.
struct MemberExpression : Node { Node* object; Node* property; };
// ChainExpression, ParenthesizedExpression, Decorator, JSXExpressionContainer,
// JSXSpreadChild, JSXSpreadAttribute.
struct ChainExpression : Node { Node* expression; };
using ParenthesizedExpression = ChainExpression;
using Decorator = ChainExpression;
using JSXExpressionContainer = ChainExpression;
using JSXSpreadChild = ChainExpression;
using JSXSpreadAttribute = ChainExpression;
struct SequenceExpression : Node { NodeList expressions; };
struct MetaProperty : Node { Node* meta; Node* property; };
struct ImportExpression : Node { Node* source; Node* options; };

// JSX. `closing` is null for a self-closing element.
struct JSXElement : Node { Node* opening; NodeList children; Node* closing; };
// `type_arguments` (TSX `<A<T> />`, a TSTypeParameterInstantiation) is null
// when absent. flags: kSelfClosing
struct JSXOpeningElement : Node { Node* name; Node* type_arguments; NodeList attributes; };
struct JSXClosingElement : Node { Node* name; };
struct JSXFragment : Node { NodeList children; };
struct JSXAttribute : Node { Node* name; Node* value; };
struct JSXNamespacedName : Node { Node* ns; Node* name; };
struct JSXMemberExpression : Node { Node* object; Node* property; };

// TypeScript. A binding target with what TypeScript adds to it: parameter
// decorators, a type annotation (null when absent), flags kOptional (`x?`)
// and kDefinite (`x!`). Patterns, parameters, catch parameters and
// declarators hold one in place of the bare target; `target` is the
// BindingIdentifier or pattern (or the Identifier `this` of a this-parameter).
struct TSAnnotated : Node { NodeList decorators; Node* target; Node* type; };
// Every other TypeScript kind (TESSARON_TS_GENERIC_KINDS): children in
// source order. The names a declaration, a type parameter, a mapped type or
// `infer` declares are BindingIdentifier children; member and property
// names, enum member names and labels are Identifiers.
struct TSNode : Node { NodeList children; };

// Values of Node::op for TypeScript kinds.
enum class TSOperator : uint8_t { kKeyof, kUnique, kReadonly };            // TSTypeOperator
enum class TSModuleKind : uint8_t { kNamespace, kModule, kGlobal };       // TSModuleDeclaration
// TSMethodSignature uses MethodKind (kMethod, kGet, kSet).

static_assert(sizeof(Identifier) == 32);
static_assert(sizeof(BinaryExpression) == 32);
static_assert(sizeof(CallExpression) == 48);
static_assert(sizeof(MemberExpression) == 32);
static_assert(sizeof(Function) == 64);
static_assert(sizeof(Property) == 32);
static_assert(sizeof(SpreadElement) == 24);

}  // namespace tessaron
