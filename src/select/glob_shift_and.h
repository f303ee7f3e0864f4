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
// A set is filtered first: each pattern names a literal of one to
// eight bytes that every text it matches holds (from its longest run of
// single-byte tokens), and the patterns are laid out grouped by that
// literal. A text runs only the words of the groups whose literal it holds
// (and of those with none), found with one look-up per byte and literal
// length, so the cost per text follows the patterns it may match, not all
// of them.
//
// Immutable once finished; matching takes no lock and keeps nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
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
  // Works out the table; call once, after the last add. Sets of up to
  // `whole_words` words run whole, unfiltered.
  void finish(std::size_t whole_words);

  bool empty() const { return pending_.empty() && words_ == 0; }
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

  // A pattern added, laid out by finish().
  struct Pending {
    std::vector<Token> tokens;
    // The literal it needs, packed little-endian, and its length (0: none).
    uint64_t literal = 0;
    uint8_t literal_length = 0;
  };
  // Patterns that need the same literal, on consecutive places.
  struct Group {
    uint32_t first_word = 0;
    uint32_t end_word = 0;
    // Some pattern of the group does not start with a star, so it may be
    // out of the running before its literal comes.
    bool anchored = false;
  };
  // The groups of one literal length, by literal.
  struct LiteralIndex {
    uint8_t length = 0;
    // Bit set for the first two bytes (the first alone for length 1) of
    // some literal: most places of a text are ruled out by one test.
    std::vector<uint64_t> filter;
    std::unordered_map<uint64_t, uint32_t> groups;
  };
  // Words to run, as ranges [first, end).
  using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

  static bool linear_tokens(std::string_view pattern, std::vector<Token>& tokens);
  static void pick_literal(Pending& pending);
  void lay_out(const Pending& pending);
  // Adds the groups whose literal `text` holds to `groups`.
  void find_groups(std::string_view text, std::vector<uint32_t>& groups) const;
  // The words of `groups` merged into ranges; sorts `groups` and lists each
  // group once.
  Ranges ranges_of(std::vector<uint32_t>& groups) const;
  // Runs `text` from the start over the words of `ranges` with two buffers
  // of `count` words (the ranges' words one after the other); returns the
  // one holding the places reached, or nullptr as soon as none is left.
  const uint64_t* run(std::string_view text, const Ranges& ranges, uint64_t* places, uint64_t* spare) const;
  template <typename Use>
  auto with_places(std::string_view text, const Ranges& ranges, Use use) const;

  std::vector<Pending> pending_;
  // While laying out: what each place's token takes (empty for a star or an
  // end), and the bit vectors below, grown a place at a time.
  std::vector<GlobByteSet> takes_by_place_;
  std::size_t places_ = 0;

  // Groups are used only in sets past `whole_words` words (see finish());
  // smaller ones run whole.
  std::vector<Group> groups_;
  std::vector<uint32_t> groups_without_literal_;
  std::vector<uint32_t> anchored_groups_;
  std::vector<LiteralIndex> indexes_;
  // Every word, as one range.
  Ranges whole_;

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
