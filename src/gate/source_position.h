#pragma once
// Turning a report's positions into the forms other tools want.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/violation.h"

namespace tessaron::gate {

// Byte offsets of the line starts of one source text (lines end at LF).
std::vector<size_t> line_starts(std::string_view text);

// The 1-based column in UTF-16 code units of the 1-based byte column `col`
// on line `line` of `text`. When the text has no such line, `col` is
// returned as it is; bytes past the end of the line count one unit each.
uint32_t utf16_column(std::string_view text, const std::vector<size_t>& starts, uint32_t line, uint32_t col);

// What the outputs need of the sources the gate read, kept in place of
// their texts (a run names any number of files, and each text is dropped
// once read): for each place a violation stands, its UTF-16 column and
// where its trimmed snippet starts on its line.
class SourceFacts {
 public:
  struct Place {
    uint32_t utf16_col = 0;
    uint32_t snippet_lead = 0;  // bytes of the line before the snippet
  };
  // Records the places of `violations` (all of `file`) in `text`.
  void add(const std::string& file, std::string_view text, std::span<const Violation> violations);
  // The place of a violation of a file that was read; null otherwise.
  const Place* find(const std::string& file, uint32_t line, uint32_t col) const;

 private:
  std::map<std::string, std::map<std::pair<uint32_t, uint32_t>, Place>, std::less<>> places_;
};

// UTF-16 columns for the files whose text the gate has read.
class Utf16Columns {
 public:
  explicit Utf16Columns(const SourceFacts& sources) : sources_(sources) {}
  // utf16_column for `file` when its text was read; `col` as it is when not.
  uint32_t of(const std::string& file, uint32_t line, uint32_t col) const;

 private:
  const SourceFacts& sources_;
};

// A report's file path as a URI reference: relative paths stay relative
// (a leading "./" dropped), absolute ones become file:// URIs; every byte
// but letters, digits, "-._~/" is percent-encoded.
std::string path_to_uri(std::string_view path);

}  // namespace tessaron::gate
