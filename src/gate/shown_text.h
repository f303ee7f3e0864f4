#pragma once
// Report texts made safe and short for the outputs people read (text,
// github, html). The JSON report, SARIF and the baseline keep every text
// whole and exact.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gate/source_position.h"
#include "report/report.h"

namespace tessaron::gate {

// Snippets longer than this many bytes are shown as a window of about this
// size around the finding.
inline constexpr size_t kShownSnippetBytes = 160;

// `text` with every control character written out, so that a report cannot
// move the cursor, recolour a terminal or start a line of its own (a forged
// workflow command): tab, line feed and carriage return as \t, \n, \r, other
// C0 controls and DEL as \xNN, C1 controls (U+0080 to U+009F) as \u00NN.
std::string escape_controls(std::string_view text);

// `snippet` as shown: whole when it is at most kShownSnippetBytes long, else
// a window of that many bytes (cut at character boundaries) that holds the
// finding's byte `offset` in the snippet, each cut side marked by
// "[… N bytes]" with the number of bytes left out.
std::string shorten_snippet(std::string_view snippet, size_t offset);

// Where in its trimmed snippet a finding at byte column `col` of `line`
// stands: the line's text is used to find the leading white space that the
// snippet lost; without it (`line` empty) the snippet is taken to start the
// line.
size_t offset_in_snippet(std::string_view line, std::string_view snippet, uint32_t col);
// The bytes of `line` before `snippet` (its leading white space), as
// offset_in_snippet finds them.
size_t snippet_lead(std::string_view line, std::string_view snippet);

// Snippets as shown, for the files whose text the gate has read: escaped,
// and shortened around the finding.
class ShownSnippets {
 public:
  explicit ShownSnippets(const SourceFacts& sources) : sources_(sources) {}
  std::string of(const Violation& v) const;

 private:
  const SourceFacts& sources_;
};

}  // namespace tessaron::gate
