#pragma once
// The syntax tree. Every node starts with its byte span and its kind; the
// kinds, their structs and their fields are declared once, in ast.def (kinds
// that share a shape share a struct, e.g. an ArrayExpression turns into an
// ArrayPattern in place when it proves to be a destructuring target). Nodes
// live in the file's Arena and are never destroyed one by one. Lists are
// arena arrays of node pointers; a hole in an array literal or pattern is a
// null entry. Optional children are null.
#include <cstdint>
#include <string_view>

namespace tessaron {

struct Span {
  uint32_t start = 0;
  uint32_t end = 0;
};

enum class NodeKind : uint8_t {
#define TESSARON_NODE(Kind, Size, Op, Dump, Fields) k##Kind,
#define TESSARON_KIND(Kind, Shape, Op, Dump) k##Kind,
#include "detect/syntax/ast.def"
};

// The kind's name as written in the dump ("CallExpression").
std::string_view node_kind_name(NodeKind kind);

// Bits of Node::flags; which ones a kind uses is noted at its row in ast.def.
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
constexpr uint32_t kDefinite = 1u << 23;       // x!: T
constexpr uint32_t kTypeOnly = 1u << 24;       // import type, export type, { type X }
constexpr uint32_t kConst = 1u << 25;          // const enum, <const T>, as const
constexpr uint32_t kIn = 1u << 26;             // <in T>
constexpr uint32_t kOut = 1u << 27;            // <out T>
constexpr uint32_t kAsserts = 1u << 28;        // asserts x is T
constexpr uint32_t kMinusReadonly = 1u << 29;  // mapped type -readonly
constexpr uint32_t kMinusOptional = 1u << 30;  // mapped type -?
}  // namespace node_flags

struct Node {
  Span span;
  NodeKind kind;
  uint8_t op = 0;  // operator token, declaration kind, property kind...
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

// The structs of ast.def: a shared shape or a kind of its own is a struct
// deriving from Node with the fields in the table; every other kind's name
// is an alias of its shape's (`Decorator` is a `WrapperLike`).
#define TESSARON_FIELD(Type, name, Presence) Type name;
#define TESSARON_SHAPE(Shape, Size, Fields) \
  struct Shape : Node {                     \
    Fields                                  \
  };                                        \
  static_assert(sizeof(Shape) == (Size));
#define TESSARON_NODE(Kind, Size, Op, Dump, Fields) TESSARON_SHAPE(Kind, Size, Fields)
#define TESSARON_KIND(Kind, Shape, Op, Dump) using Kind = Shape;
#include "detect/syntax/ast.def"

// Values of Node::op for TypeScript kinds.
enum class TSOperator : uint8_t { kKeyof, kUnique, kReadonly };      // TSTypeOperator
enum class TSModuleKind : uint8_t { kNamespace, kModule, kGlobal };  // TSModuleDeclaration
// TSMethodSignature uses MethodKind (kMethod, kGet, kSet).

}  // namespace tessaron
