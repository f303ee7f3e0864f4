#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaron {

// Tells, without parsing, that a place of a source text lies inside a
// comment, a string literal, a template's text or a regular expression, for
// places asked about in increasing order. It reads the text once, from the
// start, as a lexer would, and knows only what no reading of the text can
// contradict: where the reading would need the parser's context (a `/` after
// `)`, `}` or a word like `await` that may or may not be a keyword; a `<` that
// may open JSX; `<!--` or `-->`, which may begin a comment; an escape or a
// non-ASCII byte outside literals; a line break inside a string or a
// regular expression; templates nested past a bound), it
// stops, and every place from there on is kUnknown. So a place it calls
// anything but kCode or kUnknown holds no token of the program's code.
class TextRegions {
 public:
  enum class Region : uint8_t { kCode, kComment, kString, kTemplateText, kRegExp, kUnknown };

  // `jsx`: the text may hold JSX, so a `<` before a name or `>` ends the
  // reading.
  TextRegions(std::string_view text, bool jsx) : text_(text), jsx_(jsx) {}

  // The region of the byte at `at` (`at` < the text's size), which is not
  // before the place asked about last.
  Region at(size_t at);
  // Where the region of the place asked about last begins.
  size_t region_start() const { return span_start_; }
  // After at() answered kCode for a place that begins a token, or kString:
  // the token of code before that token (the string's), a punctuator, a
  // word or a literal, comments and blanks left out; empty at the text's
  // start.
  std::string_view token_before() const { return text_.substr(before_start_, before_end_ - before_start_); }
  // The token of code before that one, alike.
  std::string_view token_two_before() const {
    return text_.substr(two_before_start_, two_before_end_ - two_before_start_);
  }

 private:
  // kWord: a name or keyword, told apart only where a `/` follows it.
  enum class Prev : uint8_t { kNone, kOperand, kOperator, kDot, kUnsure, kWord };

  void read_one(size_t target);
  size_t plain_code_end(size_t from, size_t to) const;
  size_t string_end_by(size_t quote, size_t to) const;
  size_t comment_end_by(size_t slash, size_t to) const;
  void skip_plain_code(size_t target);
  void read_code();
  void read_word();
  void read_slash();
  Prev word_before_slash() const;
  void read_string();
  void read_template_text();
  void stop() { stopped_ = true; }

  std::string_view text_;
  bool jsx_;
  bool stopped_ = false;
  size_t pos_ = 0;         // what is read ends here
  size_t span_start_ = 0;  // [span_start_, pos_) is the region last read
  Region span_ = Region::kCode;
  Prev prev_ = Prev::kNone;                           // the last token of code, as a `/` after it needs
  size_t word_start_ = 0, word_end_ = 0;              // the last token, when kWord
  bool blank_ = false;                                // the region last read is blanks
  size_t last_start_ = 0, last_end_ = 0;              // the last token read
  size_t before_start_ = 0, before_end_ = 0;          // the one before it
  size_t two_before_start_ = 0, two_before_end_ = 0;  // and the one before that
  // Open template substitutions, innermost last: the braces open in each.
  static constexpr int kMaxTemplates = 16;
  uint32_t braces_[kMaxTemplates] = {};
  int templates_ = 0;
  bool in_template_text_ = false;
  // Where the last look for plain code (see skip_plain_code) ended: no
  // other look before the reading has passed it.
  size_t plain_looked_to_ = 0;
};

}  // namespace tessaron
