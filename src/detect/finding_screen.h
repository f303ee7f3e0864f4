#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/scan_rules.h"
#include "detect/candidate_blocks.h"
#include "detect/needle_groups.h"

namespace tessaron {

// A byte-level test that tells, without parsing, that a text can yield no
// finding. Every finding names a list entry: an import whose specifier is a
// banned module, a call or tag whose identifier is a data method, global
// call or query tag. Spelled without escapes, such a specifier stands in the
// text as a quote, the entry and the same quote, and such an identifier as
// the entry between two bytes that cannot continue an identifier, next to
// the punctuation a call or tag needs. Spelled with escapes, the text holds a
// backslash whose escape can stand for a byte of some entry, or for nothing
// (a line continuation). A text with none of these cannot yield a finding,
// whatever the parser makes of it, so the scan may pass it over unparsed.
//
// The test errs on one side only: it may answer "maybe" for a text without
// findings, never "no" for a text with one. Lists whose entries it cannot
// reason about (an empty entry, a name that is not plain ASCII identifier
// characters, a module with a quote, backslash or line break) turn it off:
// it then answers "maybe" for every text.
class FindingScreen {
 public:
  // How to find the places worth a closer look: with the widest search the
  // processor offers, byte by byte, or with one given vector search (all
  // find the same places, some faster). One this processor cannot run is
  // replaced by the byte-by-byte search.
  enum class Search { kFastest, kPortable, kSsse3, kAvx2, kAvx512, kAvx512Vbmi, kNeon };

  explicit FindingScreen(const ScanRules& rules, Search search = Search::kFastest);

  // The searches this processor can run, the widest first and kPortable
  // last (kFastest, which stands for the first, left out); and a short
  // lowercase name for each, for benches and test traces.
  static std::vector<Search> available_searches();
  static const char* search_name(Search search);

  // False only when `text` cannot yield a finding with these rules. A place
  // that would answer "maybe" but lies, as TextRegions reads the text, in a
  // comment, a regular expression or a template's text, or (for a name or
  // the quote before a module) inside a string literal, is passed over.
  // `jsx`: the text may be parsed with JSX (the safe answer when unknown).
  bool may_have_findings(std::string_view text, bool jsx = true) const;
  // The same, telling besides whether every byte of `text` is ASCII, which
  // it reads each of on the way to a "no": so `ascii` is true only when
  // the answer is false and no byte has its high bit set (a text known to
  // be UTF-8 then without checking it).
  bool may_have_findings(std::string_view text, bool jsx, bool& ascii) const;

  // Marks in `blocks` (reset to the text's size first) every place of
  // `text` the search stops at, before any closer look: each byte that a
  // finding or a name the rules look up is spelled with begins at such a
  // place or follows a backslash that is one.
  void mark_candidates(std::string_view text, CandidateBlocks& blocks) const;

  // The groups of patterns that may begin at each place (see
  // needle_groups.h): a quote before a module, a backslash, a name.
  using NeedleMasks = tessaron::NeedleMasks;
  // Finds, from `i` on, the first block of sixteen places with a candidate;
  // leaves `i` at it and each place's groups in `groups`, and returns one
  // bit per candidate, place 0 in bit 0. A search takes a step of one or
  // more such blocks while the step and the three bytes after it lie in
  // `p[0, n)`, and returns zero, with `i` after its last step, when no such
  // step is left: fewer than kTailPlaces places then remain, which the
  // screen copies into zeros (which begin no pattern) and searches again.
  // Every byte the search reads at the first of a place's bytes (all of
  // the block it returns, at least) is ORed into `seen`.
  using BlockSearch = uint32_t (*)(const NeedleMasks& masks, const uint8_t* p, size_t n, size_t& i, uint8_t* groups,
                                   uint8_t& seen);
  // The widest step, 64 places, and the three bytes after it.
  static constexpr size_t kTailPlaces = 67;
  // The copy of those last places, in zeros: every search steps over all
  // of them.
  static constexpr size_t kTailBytes = 2 * 64 + 32;
  // The block search the screen runs for `search`.
  static BlockSearch block_search_for(Search search);

 private:
  enum : uint8_t { kCallee = 1, kMember = 2, kTag = 4 };
  // The kinds of patterns the groups hold.
  enum : uint8_t { kQuotedGroup = 1, kEscapeGroup = 2, kNameGroup = 4 };
  struct Name {
    std::string text;
    uint8_t uses;  // kCallee, kMember, kTag: where the name counts
  };
  static constexpr size_t kNoName = SIZE_MAX, kManyNames = SIZE_MAX - 1;
  // What one candidate leaves to the next (they come in increasing order):
  // where the last escape ends, and the word run a name candidate lies in,
  // so that no byte of a run is read more than twice.
  struct Cursor {
    size_t escaped_until = 0;
    size_t from = 0, end = 0;  // [from, end) word bytes, then the end of the run
    size_t start = 0;
    bool start_known = false;
    // Of the last name that may match: the uses that may count there, and
    // the index of the one name a callee may be (kNoName, kManyNames).
    uint8_t uses = 0;
    size_t callee = kNoName;
    // Bit k: names_[k] (k < 64) is surely declared before this place, so
    // that no call of it is a finding.
    uint64_t declared = 0;
  };

  void build_masks();
  // Calls `at_stop(bits, base, groups)` at each stop of the search over
  // `text`, its last bytes copied into zeros, until one returns true (and
  // then returns true); the bytes read are ORed into `seen`.
  template <class AtStop>
  bool search_text(std::string_view text, uint8_t& seen, AtStop&& at_stop) const;
  bool candidate_may_match(std::string_view text, size_t at, uint8_t groups, Cursor& cursor) const;
  bool name_may_start_at(std::string_view text, size_t at, Cursor& cursor) const;
  bool word_may_match(std::string_view text, size_t start, size_t end, Cursor& cursor) const;
  bool declared_before(std::string_view text, size_t limit, const std::string& name, bool jsx) const;
  bool quoted_may_match(std::string_view text, size_t quote) const;
  bool escape_may_matter(std::string_view text, size_t backslash, size_t& next) const;
  bool escape_char_may_matter(std::string_view text, size_t backslash, size_t& next) const;
  bool may_be_module_string(std::string_view text, size_t backslash) const;
  bool may_be_escaped_name(std::string_view text, size_t backslash) const;
  bool produces_entry_char(uint32_t code_point) const;

  bool enabled_ = true;
  std::vector<Name> names_;
  // For each byte, bit n set: some name of n bytes (n < 64) ends with it.
  // One lookup rules out nearly every word of a text.
  std::array<uint64_t, 256> last_byte_lengths_{};
  size_t longest_name_ = 0;
  std::vector<std::string> modules_;
  std::array<bool, 256> module_first_{};  // first bytes of the modules
  std::array<bool, 256> entry_byte_{};    // bytes that occur in any entry
  // Bytes a string spelling a module may hold: those of the entries and
  // those escapes are written with.
  std::array<bool, 256> string_byte_{};
  bool entry_has_non_ascii_ = false;
  NeedleMasks masks_;
  uint8_t quoted_groups_ = 0, escape_groups_ = 0, name_groups_ = 0;  // the groups holding each kind
  BlockSearch search_;
};

}  // namespace tessaron
