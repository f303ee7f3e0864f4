/*
 * Checks the lexer at two levels: the keyword lookup on bare words, and the token stream with its
 * save and restore. The stream test steps past a comment and a newline, goes back to the saved
 * token and reads forward again, expecting the same tokens.
 */
#include "detect/lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaron {
namespace {

TEST(LexerTest, KeywordsAreRecognisedAndNothingElse) {
  // Relies on the keyword kinds being contiguous in the enum and ending at kWith.
  for (int k = static_cast<int>(kFirstKeyword); k <= static_cast<int>(TokenKind::kWith); ++k) {
    auto kind = static_cast<TokenKind>(k);
    std::string_view text = token_text(kind);
    SCOPED_TRACE(text);
    EXPECT_EQ(keyword_kind(text), kind);
    // Near misses: one letter more, one less, one changed.
    std::string longer = std::string(text) + "s";
    EXPECT_EQ(keyword_kind(longer), TokenKind::kIdentifier);
    EXPECT_EQ(keyword_kind(text.substr(0, text.size() - 1)), TokenKind::kIdentifier);
    std::string changed(text);
    // Flipping bit 0x20 changes the case of a letter: "with" becomes "wiTh", since keywords match
    // by exact case.
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x20);
    EXPECT_EQ(keyword_kind(changed), TokenKind::kIdentifier);
  }
  for (std::string_view word : {"let", "async", "await", "yield", "of", "get", "static", "undefined", "x", ""}) {
    EXPECT_EQ(keyword_kind(word), TokenKind::kIdentifier) << word;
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
  // The comment is skipped again after the restore, so the plus is at byte 10.
  EXPECT_EQ(lexer.token().start, 10u);
}

}  // namespace
}  // namespace tessaron
