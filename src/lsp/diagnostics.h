#pragma once
// A document's diagnostics: the findings the checker reports for its text,
// less those the gate's suppressions cover, with the gate's notes about
// the suppressions themselves and the baseline's verdict.

#include <string>
#include <string_view>

#include "common/json_writer.h"
#include "lsp/position.h"
#include "lsp/workspace.h"

namespace tessaron::lsp {

// LSP DiagnosticSeverity values.
inline constexpr int kSeverityError = 1;
inline constexpr int kSeverityWarning = 2;
inline constexpr int kSeverityHint = 4;

// Checks `text`, reported as `path_text`, with `folder`'s rules, baseline
// and options and `policy` (null without one: what it sets aside is not
// published, its severities and hints are), and writes its diagnostics to
// `out` as a JSON array of Diagnostic objects; none when the parser gave up
// on the text, which the result then says (false).
bool check_document(Folder& folder, std::string_view path_text, std::string_view text, PositionEncoding encoding,
                    JsonWriter& out, const gate::Policy* policy = nullptr);

// The documentation link of a rule.
std::string rule_doc_href(std::string_view rule_id);

}  // namespace tessaron::lsp
