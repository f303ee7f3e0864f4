#pragma once
// In-source suppressions: a comment on the line before a finding,
//
//   // tessaron-ignore-next-line raw-global-io-in-component: health check, no data
//
// covers the findings of that rule on the next line. The reason after the
// colon is required. Inside JSX, where a line comment would be text, the
// block forms `{/* tessaron-ignore-next-line RULE: REASON */}` and
// `/* ... */` are read the same way.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::gate {

inline constexpr std::string_view kSuppressionMarker = "tessaron-ignore-next-line";

struct Suppression {
  uint32_t line = 0;   // the comment's own line, from 1
  uint32_t col = 0;    // where the comment starts, in bytes from 1
  std::string rule;    // empty when the comment names none
  std::string reason;  // trimmed; empty when missing
};

// Every line of `text` (lines end at LF) that holds nothing but a suppression
// comment, after leading white space. Lines beyond 32 bits are not read.
std::vector<Suppression> find_suppressions(std::string_view text);

}  // namespace tessaron::gate
