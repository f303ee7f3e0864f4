#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "select/glob_dfa.h"
#include "select/glob_fast_set.h"
#include "select/glob_lazy_dfa.h"
#include "select/glob_nfa.h"
#include "select/glob_shift_and.h"

namespace tessaron {

// The fixed start of the message for a set whose compiled form is refused.
inline constexpr char kGlobSetBuildFailed[] = "glob set build failed: ";

struct GlobSetOptions {
  // Off, every pattern goes through the general engine; the tests compare
  // the two ways.
  bool fast_paths = true;
  // Off, the general engine always simulates its automaton instead of
  // using a deterministic table.
  bool dfa = true;
  // Off, the table is never built ahead: always the one built while
  // matching.
  bool eager_dfa = true;
  // On, when no table can be built ahead for the whole set, the linear
  // patterns with a star followed by a run of tokens (whose table grows with
  // the text seen) are matched bit-parallel, the rest by a table.
  bool shift_and = true;
  // On (with `shift_and`), every linear pattern is matched bit-parallel;
  // the tests compare the ways.
  bool shift_and_every_linear = false;
  // Bit-parallel sets of up to this many words of 64 places run every
  // pattern for every text; larger ones (all, by default, as filtering pays
  // even for one word) run only the patterns whose literal a text holds. The
  // tests compare the ways.
  std::size_t shift_and_whole_words = 0;
  // The cap on the memory of a table built while matching.
  std::size_t lazy_dfa_bytes = kGlobLazyDfaBytes;
  // The work that may go into building the table ahead (threads stepped, see
  // GlobDfa::build): bounds the time compiling takes, some 20 ms at most.
  std::size_t dfa_work = std::size_t{1} << 21;
  std::size_t size_limit = kGlobSetSizeLimit;
};

// The compiled, immutable form of one list of glob patterns.
class GlobSet {
 public:
  GlobSet() = default;

 private:
  friend Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns, const GlobSetOptions& options);
  friend bool matches_any(const GlobSet& set, std::string_view path_text);
  friend GlobBelow below(const GlobSet& set, std::string_view prefix);

  // Patterns of a shape with a direct test.
  GlobFastSet fast_;
  // Linear patterns, bit-parallel (see GlobSetOptions::shift_and).
  GlobShiftAnd shift_;
  // Every other pattern, as one automaton for all of them: a table built
  // ahead when it fits within bounds (the cheapest to match), else a table
  // built while matching; simulated only when tables are turned off.
  std::variant<std::monostate, GlobDfa, GlobLazyDfa, GlobNfa> general_;
};

// Compiles `patterns` in order. Errors: "bad glob {}: error parsing glob
// '{}': {}" for the first faulty pattern; once every pattern has parsed,
// kGlobSetBuildFailed and the reason when the compiled form is too large.
Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns);
Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns, const GlobSetOptions& options);

// True when at least one pattern of `set` matches the whole of `path_text`.
bool matches_any(const GlobSet& set, std::string_view path_text);

// What `set` gives for every text that starts with `prefix` and goes on
// past it: kEvery when each of them is certain to match, kNone when none
// can, kMaybe otherwise (or when the set cannot tell cheaply). Decided from
// the compiled patterns; a walk asks it for a directory's text followed by
// "/" before opening the directory.
GlobBelow below(const GlobSet& set, std::string_view prefix);

}  // namespace tessaron
