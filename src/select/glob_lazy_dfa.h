#pragma once
// A deterministic table for a GlobNfa built while matching: each state and
// each transition is worked out the first time a text needs it and kept for
// the texts after it. Patterns whose full table is far too large (a brace
// group of thousands of alternatives, thousands of patterns together) thus
// cost one look-up per byte once the states their texts visit are known,
// and the work to learn a state is paid once, not once per text.
//
// The table is capped in size. A text that needs a state past the cap is
// finished by simulating the automaton, and the table is emptied before the
// next text, so matching stays linear in the text whatever the pattern.
//
// The cache changes nothing visible: a text gets the same answer whatever
// was matched before. The run has one thread, so the cache takes no lock:
// one table must not be matched from two threads at once.

#include <cstddef>
#include <memory>
#include <string_view>

#include "select/glob_nfa.h"

namespace tessaron {

// The most memory the cache of one table may take.
inline constexpr std::size_t kGlobLazyDfaBytes = std::size_t{4} << 20;

class GlobLazyDfa {
 public:
  // `nfa` must not be empty.
  GlobLazyDfa(GlobNfa nfa, std::size_t cache_bytes = kGlobLazyDfaBytes);
  GlobLazyDfa(GlobLazyDfa&&) noexcept;
  GlobLazyDfa& operator=(GlobLazyDfa&&) noexcept;
  ~GlobLazyDfa();

  bool matches(std::string_view text) const;
  // What the texts that start with `prefix` and go on past it give (see
  // GlobNfaRunner::below).
  GlobBelow below(std::string_view prefix) const;

 private:
  struct Impl;
  // At a fixed address: the cache's runner refers to the automaton.
  std::unique_ptr<Impl> impl_;
};

}  // namespace tessaron
