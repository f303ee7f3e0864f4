/*
 * Pairs a position in the source with a fixed text that says what is wrong there. The texts are
 * inline constexpr views of string literals, so each has one definition across the program and
 * outlives both the source text and the arena. They stand in two groups by what the error means
 * for the tree, and a new message belongs in the group that matches its effect on the tree.
 */
#pragma once
#include <cstdint>
#include <string_view>

namespace tessaron {

// One problem the parser met: where (a byte offset into the text) and what.
// Messages are the texts below, so a diagnostic never allocates.
struct Diagnostic {
  // 32 bits wide like the offsets in Span, which is why a text of 4 GiB or more has an error of
  // its own.
  uint32_t offset = 0;
  // A view that owns nothing: it must point at text with static lifetime, as the constants below
  // do.
  std::string_view message;
};

// Every message text of the parser, in one place.
namespace msg {
// Errors the parser cannot build a sound tree past (it gives up).
inline constexpr std::string_view kUnexpectedToken = "unexpected token";
inline constexpr std::string_view kUnexpectedCharacter = "unexpected character";
inline constexpr std::string_view kUnterminatedString = "unterminated string literal";
inline constexpr std::string_view kUnterminatedTemplate = "unterminated template literal";
inline constexpr std::string_view kUnterminatedRegex = "unterminated regular expression";
inline constexpr std::string_view kUnterminatedComment = "unterminated comment";
inline constexpr std::string_view kBadEscape = "invalid escape sequence";
inline constexpr std::string_view kBadNumber = "invalid number literal";
inline constexpr std::string_view kIdentifierAfterNumber = "identifier starts immediately after number";
// A line break, a closing brace or the end of the text can stand in for a semicolon; `a b` on one
// line has none of these.
inline constexpr std::string_view kMissingSemicolon = "missing semicolon";
inline constexpr std::string_view kTooDeep = "nesting too deep";
inline constexpr std::string_view kTooLarge = "text too large (4 GiB or more)";
inline constexpr std::string_view kTreeTooLarge = "syntax tree over its memory limit";
// A parenthesized list may turn out to be parameters only at the `=>`: `(a, b) => 1` is fine,
// `(a.b) => 1` is not.
inline constexpr std::string_view kBadArrowParameter = "invalid arrow function parameter";
// `({a = 1})` is an error as a value, but `({a = 1} = obj)` is a valid pattern, so the verdict
// depends on what follows the closing brace.
inline constexpr std::string_view kCoverInitializedName = "shorthand property with initializer outside a pattern";
// A semicolon is implied at the line break, which would leave `throw` without the expression it
// requires.
inline constexpr std::string_view kNewlineAfterThrow = "line break after throw";
inline constexpr std::string_view kJsxClosingTagMismatch = "JSX closing tag does not match its opening tag";
inline constexpr std::string_view kOptionalChainTemplate = "tagged template in an optional chain";
inline constexpr std::string_view kRestNotLast = "rest element must be last";
inline constexpr std::string_view kPrivateNameIn = "private name outside `#x in obj`";
// Errors about where a well-formed construct stands (the tree is complete).
// (An invalid target or a missing initializer also keeps the whole tree.)
inline constexpr std::string_view kBadAssignmentTarget = "invalid assignment target";
// Applies to `const x;` and to patterns such as `let {a};`, while a for-in or for-of head takes
// its values from the loop.
inline constexpr std::string_view kMissingInitializer = "declaration needs an initializer";
inline constexpr std::string_view kImportExportInScript = "import or export outside a module";
inline constexpr std::string_view kImportExportNotTopLevel = "import or export not at the top level";
inline constexpr std::string_view kReturnOutsideFunction = "return outside a function";
inline constexpr std::string_view kBreakOutsideLoop = "break outside a loop or switch";
inline constexpr std::string_view kContinueOutsideLoop = "continue outside a loop";
inline constexpr std::string_view kUndefinedLabel = "undefined label";
// Only nested labels clash: `a: a: ;` is an error, `a: ; a: ;` is not.
inline constexpr std::string_view kDuplicateLabel = "duplicate label";
inline constexpr std::string_view kReservedWord = "reserved word used as an identifier";
inline constexpr std::string_view kStrictReservedWord = "reserved word in strict mode";
inline constexpr std::string_view kStrictWith = "with statement in strict mode";
inline constexpr std::string_view kStrictOctal = "legacy octal literal in strict mode";
inline constexpr std::string_view kStrictDelete = "delete of an identifier in strict mode";
inline constexpr std::string_view kStrictEvalArguments = "eval or arguments bound or assigned in strict mode";
inline constexpr std::string_view kEscapedKeyword = "keyword written with escapes";
inline constexpr std::string_view kYieldInParameter = "yield or await in a parameter default";
inline constexpr std::string_view kNewTargetOutsideFunction = "new.target outside a function";
inline constexpr std::string_view kImportMetaOutsideModule = "import.meta outside a module";
inline constexpr std::string_view kSuperOutsideMethod = "super outside a method";
inline constexpr std::string_view kMixedCoalesce = "?? mixed with || or && without parentheses";
// `-2 ** 2` could mean 4 or -4, so the language demands `(-2) ** 2` or `-(2 ** 2)`.
inline constexpr std::string_view kUnaryBeforeExponent = "unary operator before ** without parentheses";
inline constexpr std::string_view kInvalidUpdateTarget = "invalid increment or decrement target";
// Only the `__proto__: value` form counts towards a duplicate; shorthand, computed and method
// forms define ordinary properties.
inline constexpr std::string_view kDuplicateProto = "duplicate __proto__ property";
inline constexpr std::string_view kDuplicateConstructor = "duplicate constructor";
inline constexpr std::string_view kSpecialConstructor = "constructor cannot be a getter, setter, generator or async";
inline constexpr std::string_view kLexicalInSingleStatement = "declaration in single-statement context";
inline constexpr std::string_view kBadForInOfDeclaration =
    "for-in/of declaration with an initializer or several declarators";
inline constexpr std::string_view kBadRegexFlags = "invalid regular expression flags";
// A getter takes no parameters and a setter exactly one.
inline constexpr std::string_view kGetterSetterParams = "wrong number of getter or setter parameters";
inline constexpr std::string_view kPrivateConstructor = "#constructor is not allowed";
inline constexpr std::string_view kDuplicateDefault = "more than one default clause in a switch";
inline constexpr std::string_view kLetInLexical = "let cannot be a lexically bound name";
inline constexpr std::string_view kSuperCallOutsideConstructor = "super() outside a derived class constructor";
inline constexpr std::string_view kStaticPrototype = "static member named prototype";
inline constexpr std::string_view kDuplicateParameter = "duplicate parameter name";
// The directive stands in the body, after the parameters it would make strict, so defaults,
// patterns and rest parameters rule it out.
inline constexpr std::string_view kStrictNonSimpleParams = "use strict in a function with non-simple parameters";
inline constexpr std::string_view kAwaitReserved = "await is reserved in async functions and modules";
// Repeating `var x` in one scope is legal; the clash needs a lexical declaration such as `let x`.
inline constexpr std::string_view kRedeclaration = "name declared twice in one scope";
inline constexpr std::string_view kDuplicateExport = "name exported twice";
// `export { a }; let a;` is valid, so this can be decided only once the whole module has been
// read.
inline constexpr std::string_view kUndeclaredExport = "exported name is not declared in the module";
// A tagged template may hold a malformed escape, since its tag can still read the raw text.
inline constexpr std::string_view kBadTemplateEscape = "invalid escape in an untagged template";
}  // namespace msg

}  // namespace tessaron
