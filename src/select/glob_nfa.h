#pragma once
// The general glob engine: every pattern of a set becomes one branch of a
// single byte-level automaton (Thompson construction), simulated as a set of
// states. Matching costs O(states x text length) whatever the pattern, so
// "*a*a*a*a*b" against a long run of "a" stays linear; braces are branches
// of the automaton, never expanded, so "{a,b}{a,b}..." stays small.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaron {

// The largest compiled form a glob set may take, in bytes.
inline constexpr std::size_t kGlobSetSizeLimit = 10 * 1024 * 1024;

// One byte class: bit b set when byte b is a member.
using GlobByteSet = std::array<uint64_t, 4>;

enum class GlobOp : uint8_t {
  kByte,        // one literal byte, then `out`
  kClass,       // one byte of classes_[arg], then `out`
  kAny,         // any one byte, then `out`
  kStar,        // any run of bytes, then `out`
  kDoubleStar,  // `**`: like kStar, and may also stand for "**/" matching nothing
  kSplit,       // no input: continue at `out` and at `arg`
  kJoin,        // no input: continue at `out` (end of a brace group)
  kMatch,       // the whole text has been matched
  kFail,        // matches nothing (a brace group whose alternatives were all empty)
};

// What a set can say of every text that starts with a given prefix and
// goes on past it: some of them may match, every one matches, or none does.
// A walk leaves a directory unopened on the last two answers.
enum class GlobBelow : uint8_t { kMaybe, kEvery, kNone };

struct GlobState {
  GlobOp op = GlobOp::kFail;
  uint8_t byte = 0;
  uint32_t arg = 0;
  uint32_t out = 0;
};

class GlobNfa {
 public:
  GlobNfa() = default;

  // True when the automaton holds no pattern (and so matches nothing).
  bool empty() const { return states_.empty(); }
  // True when some pattern of the automaton matches the whole of `text`.
  bool matches(std::string_view text) const;
  // What the texts that start with `prefix` and go on past it give (see
  // GlobNfaRunner::below).
  GlobBelow below(std::string_view prefix) const;
  // Bytes taken by the compiled form; what the size limit is checked against.
  std::size_t compiled_size() const;

  const std::vector<GlobState>& states() const { return states_; }
  const std::vector<GlobByteSet>& classes() const { return classes_; }
  // The state every text starts from.
  uint32_t start() const { return start_; }

 private:
  friend class GlobNfaBuilder;

  friend class GlobNfaRunner;

  // Works out final_star_.
  void settle_final_stars();

  std::vector<GlobState> states_;
  std::vector<GlobByteSet> classes_;
  // final_star_[s]: state s is a star from which the end is reached without
  // input, so that every text going on from it matches.
  std::vector<uint8_t> final_star_;
  uint32_t start_ = 0;
};

// Steps a GlobNfa through a text, one byte at a time. A thread is a state
// together with what the pattern holds just before it (see glob_nfa.cpp),
// numbered state * kGlobContexts + context. A runner holds working memory
// for one automaton and is used by one thread of execution at a time.
inline constexpr uint32_t kGlobContexts = 3;

class GlobNfaRunner {
 public:
  explicit GlobNfaRunner(const GlobNfa& nfa);

  // The threads waiting for the first byte. Returns true when the empty
  // text is matched.
  bool start(std::vector<uint32_t>& threads);
  // The threads after `byte` from `threads` (each listed once, in no
  // particular order). Returns true when the text read so far is matched.
  // Once a thread stands on a star from which the end is reached without
  // input, every text going on matches whatever the other threads do: that
  // thread alone is kept, so that such points share few, small states.
  bool step(const std::vector<uint32_t>& threads, unsigned char byte, std::vector<uint32_t>& next);

  // What the texts going on past the point `threads` stand at give: kNone
  // when no thread is left; kEvery when some thread is a star from which
  // the end is reached without further input (a star takes any byte, so
  // every longer text is matched); else kMaybe, which may be short of the
  // truth but is never wrong.
  GlobBelow below(const std::vector<uint32_t>& threads);

  const GlobNfa& nfa() const { return nfa_; }

 private:
  void push(uint32_t state, uint32_t context);
  bool close(std::vector<uint32_t>& threads);
  void next_generation();

  const GlobNfa& nfa_;
  std::vector<uint32_t> stamps_;  // generation in which a thread was queued
  std::vector<uint32_t> stack_;
  std::vector<uint32_t> scratch_;
  uint32_t generation_ = 0;
};

}  // namespace tessaron
