#pragma once
#include <cstdint>
#include <string_view>

namespace tessaron {

// Token kinds. Reserved words have kinds of their own; contextual words
// (async, await, yield, let, static, get, set, of, from, as, using, ...) are
// identifiers that the parser recognises by name.
// clang-format off
#define TESSARON_TOKENS(X)                                                                       \
  X(EndOfFile, "end of file") X(Identifier, "identifier") X(PrivateName, "private name")         \
  X(String, "string") X(Number, "number") X(BigInt, "bigint") X(Regex, "regular expression")     \
  X(NoSubstitutionTemplate, "template") X(TemplateHead, "template") X(TemplateMiddle, "template") \
  X(TemplateTail, "template") X(JsxText, "JSX text")                                             \
  X(LBrace, "{") X(RBrace, "}") X(LParen, "(") X(RParen, ")") X(LBracket, "[") X(RBracket, "]")  \
  X(Semicolon, ";") X(Comma, ",") X(Dot, ".") X(Ellipsis, "...") X(Question, "?")               \
  X(QuestionDot, "?.") X(Colon, ":") X(Arrow, "=>") X(At, "@")                                   \
  X(QuestionQuestion, "??") X(PipePipe, "||") X(AmpAmp, "&&") X(Pipe, "|") X(Caret, "^")         \
  X(Amp, "&") X(EqEq, "==") X(NotEq, "!=") X(EqEqEq, "===") X(NotEqEq, "!==") X(Lt, "<")         \
  X(Gt, ">") X(LtEq, "<=") X(GtEq, ">=") X(Shl, "<<") X(Shr, ">>") X(UShr, ">>>") X(Plus, "+")   \
  X(Minus, "-") X(Star, "*") X(Slash, "/") X(Percent, "%") X(StarStar, "**")                     \
  X(Bang, "!") X(Tilde, "~") X(PlusPlus, "++") X(MinusMinus, "--")                               \
  X(Eq, "=") X(PlusEq, "+=") X(MinusEq, "-=") X(StarEq, "*=") X(SlashEq, "/=")                   \
  X(PercentEq, "%=") X(StarStarEq, "**=") X(ShlEq, "<<=") X(ShrEq, ">>=") X(UShrEq, ">>>=")      \
  X(AmpEq, "&=") X(PipeEq, "|=") X(CaretEq, "^=") X(AmpAmpEq, "&&=") X(PipePipeEq, "||=")        \
  X(QuestionQuestionEq, "?\?=")                                                                  \
  X(Break, "break") X(Case, "case") X(Catch, "catch") X(Class, "class") X(Const, "const")        \
  X(Continue, "continue") X(Debugger, "debugger") X(Default, "default") X(Delete, "delete")      \
  X(Do, "do") X(Else, "else") X(Enum, "enum") X(Export, "export") X(Extends, "extends")          \
  X(False, "false") X(Finally, "finally") X(For, "for") X(Function, "function") X(If, "if")      \
  X(Import, "import") X(In, "in") X(Instanceof, "instanceof") X(New, "new") X(Null, "null")      \
  X(Return, "return") X(Super, "super") X(Switch, "switch") X(This, "this") X(Throw, "throw")    \
  X(True, "true") X(Try, "try") X(Typeof, "typeof") X(Var, "var") X(Void, "void")                \
  X(While, "while") X(With, "with")
// clang-format on

enum class TokenKind : uint8_t {
#define TESSARON_TOKEN_ENUM(name, text) k##name,
  TESSARON_TOKENS(TESSARON_TOKEN_ENUM)
#undef TESSARON_TOKEN_ENUM
};

constexpr TokenKind kFirstKeyword = TokenKind::kBreak;
constexpr TokenKind kFirstAssignOp = TokenKind::kEq;
constexpr TokenKind kLastAssignOp = TokenKind::kQuestionQuestionEq;

inline bool is_keyword(TokenKind k) { return k >= kFirstKeyword; }
inline bool is_assign_op(TokenKind k) { return k >= kFirstAssignOp && k <= kLastAssignOp; }

// The token's text as written ("===", "typeof"), or a description for
// tokens with variable text ("identifier").
std::string_view token_text(TokenKind kind);

// The keyword that `word` spells, or kIdentifier.
TokenKind keyword_kind(std::string_view word);

namespace token_flags {
constexpr uint8_t kNewlineBefore = 1 << 0;  // a line terminator precedes the token
constexpr uint8_t kEscaped = 1 << 1;        // identifier or string written with escapes
constexpr uint8_t kLegacyOctal = 1 << 2;    // 017, 08, or "\07" in a string
}  // namespace token_flags

struct Token {
  TokenKind kind = TokenKind::kEndOfFile;
  uint8_t flags = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  // Identifiers: the name (decoded when kEscaped). Private names: without '#'.
  // Strings: the text between the quotes as written. Templates: the raw text
  // between the delimiters.
  std::string_view value;
};

}  // namespace tessaron
