#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/scan_rules.h"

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
  explicit FindingScreen(const ScanRules& rules);

  // False only when `text` cannot yield a finding with these rules.
  bool may_have_findings(std::string_view text) const;

 private:
  enum : uint8_t { kCallee = 1, kMember = 2, kTag = 4 };
  struct Name {
    std::string text;
    uint8_t uses;  // kCallee, kMember, kTag: where the name counts
  };

  // The byte-by-byte test from `i` on, over the tokens that start before
  // `limit`; leaves `i` after the last of them.
  bool scan_bytes(std::string_view text, size_t& i, size_t limit) const;
  bool word_may_match(std::string_view text, size_t start, size_t end) const;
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
  // First and last byte of each name and the distance between them; empty
  // when there are too many names to compare each.
  struct NameShape {
    std::array<uint8_t, 16> first;  // the byte in every lane, to compare blocks with
    std::array<uint8_t, 16> last;
    size_t back;
  };
  // Always kMaxShapes of them, so the block loop has a fixed count; the
  // unused ones hold 0xFF, a byte no UTF-8 text holds.
  static constexpr size_t kMaxShapes = 8;
  std::array<NameShape, kMaxShapes> name_shapes_;
  bool compare_shapes_ = true;
  size_t longest_name_ = 0;
  std::vector<std::string> modules_;
  std::array<bool, 256> module_first_{};  // first bytes of the modules
  std::array<bool, 256> entry_byte_{};    // bytes that occur in any entry
  // Bytes a string spelling a module may hold: those of the entries and
  // those escapes are written with.
  std::array<bool, 256> string_byte_{};
  bool entry_has_non_ascii_ = false;
};

}  // namespace tessaron
