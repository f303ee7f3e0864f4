#pragma once
// Linear glob patterns matched all at once, bit-parallel (shift-and). A
// linear pattern is a plain run of tokens: literal bytes, `?`, classes and
// stars; no brace group, and no `**` that may stand for an empty "**/".
// Every place between two tokens of every pattern is one bit; one byte of
// text moves all of them with a few word operations per 64 places. Matching
// thus costs the same for every text of a given length, and grows with the
// total length of the patterns over 64, never with the number of states a
// table would need: a set of stars followed by runs of `?`, whose table
// needs a state for every recent stretch of text, stays cheap.
//
// Immutable once finished; matching takes no lock and keeps nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "select/glob_nfa.h"

namespace tessaron {

class GlobShiftAnd {
 public:
  // The most places all patterns together may take; a pattern past it is
  // refused (bounds the table at 256 columns of 2,048 words).
  static constexpr std::size_t kMaxPlaces = std::size_t{1} << 17;

  // Adds `pattern` and returns true when it is linear and, unless
  // `any_linear`, has a star followed by at least kRunAfterStar tokens (the
  // shape whose table grows with the text seen); else adds nothing and
  // returns false. `pattern` must parse (the set has checked it).
  static constexpr std::size_t kRunAfterStar = 4;
  bool add(std::string_view pattern, bool any_linear);
  // Works out the table; call once, after the last add.
  void finish();

  bool empty() const { return start_.empty(); }
  // True when some pattern added matches the whole of `text`.
  bool matches(std::string_view text) const;
  // What the texts that start with `prefix` and go on past it give: kNone
  // when no place before the end of a pattern is left, kEvery when a star
  // that ends its pattern is reached, else kMaybe (never wrong).
  GlobBelow below(std::string_view prefix) const;
  std::size_t compiled_size() const;

 private:
  struct Token {
    bool star = false;
    GlobByteSet bytes{};  // what a token other than a star takes
  };

  static bool linear_tokens(std::string_view pattern, std::vector<Token>& tokens);
  bool add_tokens(const std::vector<Token>& tokens);
  // Runs `text` from the start with two buffers of words_ words; returns
  // the one holding the places reached, or nullptr as soon as none is left.
  const uint64_t* run(std::string_view text, uint64_t* places, uint64_t* spare) const;
  template <typename Use>
  auto with_places(std::string_view text, Use use) const;

  // While adding: what each place's token takes (empty for a star or an
  // end), and the bit vectors below, grown a place at a time.
  std::vector<GlobByteSet> takes_by_place_;
  std::size_t places_ = 0;

  std::array<uint16_t, 256> column_of_{};
  std::size_t words_ = 0;
  // takes_[column * words_ + word]: the places whose token takes the
  // column's bytes.
  std::vector<uint64_t> takes_;
  std::vector<uint64_t> star_;       // places whose token is a star
  std::vector<uint64_t> end_;        // the end of each pattern
  std::vector<uint64_t> last_star_;  // stars that end their pattern
  std::vector<uint64_t> start_;      // the places before any byte
};

}  // namespace tessaron
