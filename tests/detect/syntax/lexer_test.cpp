#include "detect/syntax/lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaron {
namespace {

// The kind the lexer gives the first word of `text`.
TokenKind scanned_kind(std::string_view text) {
  Arena arena;
  ParseLog log;
  Lexer lexer(text, arena, log, false);
  lexer.next();
  return lexer.token().kind;
}

TEST(LexerTest, KeywordsAreRecognisedAndNothingElse) {
  // Each word is looked up, and scanned both where the text ends and before
  // a space (the scan turns most identifiers away before the lookup).
  auto expect_kind = [](std::string_view word, TokenKind kind) {
    EXPECT_EQ(keyword_kind(word), kind) << word;
    if (word.empty()) return;
    EXPECT_EQ(scanned_kind(word), kind) << word;
    EXPECT_EQ(scanned_kind(std::string(word) + " "), kind) << word;
  };
  for (int k = static_cast<int>(kFirstKeyword); k <= static_cast<int>(TokenKind::kWith); ++k) {
    auto kind = static_cast<TokenKind>(k);
    std::string_view text = token_text(kind);
    SCOPED_TRACE(text);
    expect_kind(text, kind);
    // Near misses: one letter more, one less, one changed, the first one
    // upper case.
    expect_kind(std::string(text) + "s", TokenKind::kIdentifier);
    expect_kind(text.substr(0, text.size() - 1), TokenKind::kIdentifier);
    std::string changed(text);
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x20);
    expect_kind(changed, TokenKind::kIdentifier);
    std::string capital(text);
    capital[0] = static_cast<char>(capital[0] ^ 0x20);
    expect_kind(capital, TokenKind::kIdentifier);
  }
  for (std::string_view word : {"let", "async", "await", "yield", "of", "get", "static", "undefined", "x", "instanceOf",
                                "instanceofs", "internally", "i", "b", "breakpoint", "continues", ""}) {
    expect_kind(word, TokenKind::kIdentifier);
  }
}

TEST(LexerTest, SplitGreaterLeavesOneGreaterAndScansTheRest) {
  // A type argument list closing on `>>`, `>>>`, `>=`, `>>=`: the first `>`
  // closes it and the rest of the operator is scanned again.
  struct Case {
    std::string_view source;
    TokenKind rest;
  } cases[] = {{">> x", TokenKind::kGt},
               {">>> x", TokenKind::kShr},
               {">= x", TokenKind::kEq},
               {">>= x", TokenKind::kGtEq},
               {">>>= x", TokenKind::kShrEq}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    ParseLog log;
    Lexer lexer(c.source, arena, log, false);
    lexer.next();
    lexer.split_greater();
    EXPECT_EQ(lexer.token().kind, TokenKind::kGt);
    EXPECT_EQ(lexer.token().end, 1u);
    lexer.next();
    EXPECT_EQ(lexer.token().kind, c.rest);
    EXPECT_EQ(lexer.token().start, 1u);
  }
}

TEST(LexerTest, LookaheadIsACopyAndARestore) {
  Arena arena;
  ParseLog log;
  Lexer lexer("a /* c */ +\n b", arena, log, false);
  lexer.next();
  LexerState saved = lexer.save();
  lexer.next();
  EXPECT_EQ(lexer.token().kind, TokenKind::kPlus);
  lexer.next();
  EXPECT_TRUE(lexer.token().flags & token_flags::kNewlineBefore);
  lexer.restore(saved);
  EXPECT_EQ(lexer.token().kind, TokenKind::kIdentifier);
  EXPECT_EQ(lexer.token().value, "a");
  lexer.next();
  EXPECT_EQ(lexer.token().kind, TokenKind::kPlus);
  EXPECT_EQ(lexer.token().start, 10u);
}

// The scans of words, strings, templates and comments take many bytes at a
// time: put the byte that stops each of them at every offset around those
// strides, and at the very end of the text.
TEST(LexerTest, LongTokensStopAtTheRightByteWhereverItFalls) {
  struct Case {
    const char* before;
    const char* after;
    TokenKind kind;      // of the first token
    size_t value_extra;  // bytes of `before` and `after` in the token's value
  };
  const Case cases[] = {
      {"", " +", TokenKind::kIdentifier, 0},
      {"", "\\u0062 +", TokenKind::kIdentifier, 0},  // the escape decodes to b
      // Words after a comment or a carriage return, scanned on the general path.
      {"/**/", " +", TokenKind::kIdentifier, 0},
      {"/**/", "\\u0062 +", TokenKind::kIdentifier, 0},
      {"\r", " +", TokenKind::kIdentifier, 0},
      {"'", "' +", TokenKind::kString, 0},
      {"'", "\\'x' +", TokenKind::kString, 3},
      {"\"", "\" +", TokenKind::kString, 0},
      {"`", "` +", TokenKind::kNoSubstitutionTemplate, 0},
      {"`", "\\`x` +", TokenKind::kNoSubstitutionTemplate, 3},
      {"`", "${x}` +", TokenKind::kTemplateHead, 0},
      {"/*", "*/ +", TokenKind::kPlus, 0},
      {"//", "\n+", TokenKind::kPlus, 0},
  };
  for (const Case& c : cases) {
    for (size_t n = 1; n <= 40; ++n) {
      std::string text = c.before + std::string(n, 'a') + c.after;
      SCOPED_TRACE(text);
      Arena arena;
      ParseLog log;
      Lexer lexer(text, arena, log, false);
      lexer.next();
      ASSERT_FALSE(log.gave_up);
      EXPECT_EQ(lexer.token().kind, c.kind);
      if (c.kind == TokenKind::kPlus) {
        EXPECT_EQ(lexer.token().start, text.size() - 1);
        continue;
      }
      if (c.kind == TokenKind::kIdentifier) {
        EXPECT_EQ(lexer.token().value, c.after[0] == ' ' ? std::string(n, 'a') : std::string(n, 'a') + "b");
      } else {
        EXPECT_EQ(lexer.token().value.size(), n + c.value_extra);
      }
      lexer.next();
      EXPECT_EQ(lexer.token().kind, c.kind == TokenKind::kTemplateHead ? TokenKind::kIdentifier : TokenKind::kPlus);
      // Unterminated at the very end of the text: an error, never a read
      // past it.
      std::string cut = c.before + std::string(n, 'a');
      Lexer unterminated(cut, arena, log, false);
      unterminated.next();
      if (c.kind == TokenKind::kIdentifier) {
        EXPECT_EQ(unterminated.token().value.size(), n);
      } else {
        EXPECT_TRUE(log.gave_up);
      }
      log = ParseLog{};
    }
  }
  // A block comment counts as a line break when a line terminator stands in
  // it (wherever it falls around the strides), and only then: a lone `*`,
  // a `/` or a 0xE2 byte that starts another character changes nothing.
  struct Inside {
    std::string_view text;
    bool line_break;
  };
  const Inside insides[] = {
      {"\n", true},   {"\r", true}, {"\xE2\x80\xA8", true}, {"\xE2\x80\xA9", true}, {"\xE2\x82\xAC", false},
      {"* /", false}, {"*", false}, {"/", false},           {"**", false},          {"\xE2\x80\xA8*", true},
      {"*\n", true}};
  for (const Inside& inside : insides) {
    for (size_t n = 0; n <= 40; ++n) {
      for (size_t m : {0, 1, 15, 16, 17}) {
        std::string text = "a /*" + std::string(n, 'x') + std::string(inside.text) + std::string(m, 'y') + "*/ b";
        SCOPED_TRACE(text);
        Arena arena;
        ParseLog log;
        Lexer lexer(text, arena, log, false);
        lexer.next();
        lexer.next();
        ASSERT_FALSE(log.gave_up);
        EXPECT_EQ(lexer.token().kind, TokenKind::kIdentifier);
        EXPECT_EQ(lexer.token().start, text.size() - 1);
        EXPECT_EQ(static_cast<bool>(lexer.token().flags & token_flags::kNewlineBefore), inside.line_break);
      }
    }
  }
}

// JSX text is scanned sixteen bytes at a time: the `<` or `{` that ends it
// (or the end of the text) at every offset around those strides.
TEST(LexerTest, JsxTextStopsAtTheRightByteWhereverItFalls) {
  for (std::string_view filler : {"a", " ", "\n", "\xC3\xA9", "}>"}) {
    for (size_t n = 1; n <= 40; ++n) {
      std::string body;
      while (body.size() < n) body += filler;
      for (std::string_view after : {"<", "{", ""}) {
        std::string text = body + std::string(after) + " x";
        if (after.empty()) text = body;
        SCOPED_TRACE(text);
        Arena arena;
        ParseLog log;
        Lexer lexer(text, arena, log, false);
        lexer.next_jsx_child();
        ASSERT_FALSE(log.gave_up);
        EXPECT_EQ(lexer.token().kind, TokenKind::kJsxText);
        EXPECT_EQ(lexer.token().value, body);
        lexer.next_jsx_child();
        const TokenKind expected = after == "<"   ? TokenKind::kLt
                                   : after == "{" ? TokenKind::kLBrace
                                                  : TokenKind::kEndOfFile;
        EXPECT_EQ(lexer.token().kind, expected);
        EXPECT_EQ(lexer.token().start, body.size());
      }
    }
  }
}

}  // namespace
}  // namespace tessaron
