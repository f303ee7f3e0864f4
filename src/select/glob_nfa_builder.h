#pragma once
// Parses glob patterns and adds each one to a GlobNfa as a further branch.
//
// The pattern language, on bytes and case-sensitive:
// - `?` is any one byte, `*` any run of bytes; "/" is not special to either.
// - `**` standing right after the start or after a "/" and right before a
//   "/" may also match nothing together with that following "/"; so
//   "**/x" matches "x" and "a/b/x", and "a/**/b" matches "a/b". Any other
//   `**` (and any run of three or more stars) is `*`.
// - `[...]` is one byte of the class; `!` or `^` first negates it; `]` first
//   is a member; `a-z` is a range; `-` first or last is a member; a
//   character outside ASCII stands for its separate bytes (a range of such
//   characters for all the bytes of the characters in it); a backslash
//   inside a class escapes the next character too, so "[\]]" holds "]".
// - `{a,b}` is one of its alternatives, which may hold any of these forms,
//   braces included. An empty alternative is dropped, never the empty text:
//   "x{,y}" matches only "xy", and a group with no non-empty alternative
//   ("{}", "{,}") matches nothing at all. A `,` outside braces is ordinary.
//   Braces behave as if the pattern were written out once per alternative,
//   which is what decides whether a `**` next to a brace is the `**/` form.
// - `\` makes the next character ordinary.
//
// Every pattern that starts with "**/", or with a plain text and "**/", and
// goes on shares that beginning in the automaton with the others that start
// the same, as if the set held "**/{rest,rest,...}" (which matches the same
// texts, since a group behaves as its alternatives written out): a state of
// a table then holds one star thread for all of them.
//
// Everything is iterative: nesting depth costs heap, never stack.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "select/glob_nfa.h"

namespace tessaron {

class GlobNfaBuilder {
 public:
  explicit GlobNfaBuilder(std::size_t size_limit = kGlobSetSizeLimit);

  // Parses `pattern` and adds it to the automaton. On a faulty pattern the
  // error is the reason alone (e.g. "dangling '\'") and the builder must not
  // be used further. Once the size limit is passed, patterns are still
  // parsed (so a faulty one is still reported) but no longer built.
  Status add_pattern(std::string_view pattern);

  // The automaton of every pattern added. Error: the reason the compiled
  // form was refused (it passed the size limit).
  Result<GlobNfa> finish() &&;

  // The reason given when a compiled form passes `size_limit`.
  static std::string size_limit_reason(std::size_t size_limit);

 private:
  struct Seq {
    int64_t start = -1;  // first state, -1 while the sequence is empty
    int64_t tail = -1;   // state whose `out` is still open, -1 for none
  };

  uint32_t add_state(GlobState state);
  uint32_t add_class(const GlobByteSet& set);
  void append(Seq& seq, Seq frag);
  void check_size();

  std::size_t size_limit_;
  bool building_ = true;  // false once the size limit has been passed
  GlobNfa nfa_;
  std::vector<uint32_t> pattern_starts_;
  // A plain text followed by "**/", and the first state after it of each
  // pattern that starts so.
  struct Lead {
    std::string text;
    std::vector<uint32_t> rests;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::vector<Lead> leads_;
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> lead_index_;
  // What the patterns sharing a lead would have taken besides: the lead's
  // states, and their start.
  std::size_t shared_bytes_ = 0;
  std::size_t shared_count_ = 0;
};

}  // namespace tessaron
