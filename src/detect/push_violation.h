#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/finding.h"
#include "detect/syntax/line_cursor.h"

namespace tessaron {

// Appends one Finding at `offset` (a byte offset within the text of
// `lines`) to `findings`: the line as the cursor finds it, the column in bytes from the line's start (both 1-based),
// and the whole line as snippet (a view into the text), trimmed of Unicode White_Space at both ends and never
// shortened. The finding's severity and message are those of `rule` in the catalogue, with `name` (kept as a view: the
// list entry the rule matched) in the message.
void push_violation(std::vector<Finding>& findings, LineCursor& lines, uint32_t offset, RuleId rule,
                    std::string_view name);

// `line` without the Unicode White_Space characters at either end (the 25
// code points of that property; U+200B and U+FEFF are not among them).
std::string_view trim_white_space(std::string_view line);

}  // namespace tessaron
