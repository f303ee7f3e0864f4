#pragma once
// The gate's output formats. Each returns the exact bytes to write.

#include <string>

#include "gate/verdict.h"

namespace tessaron::gate {

// For people: every new violation as "file:line:col: severity rule:
// message" with its snippet indented below, then the notes (suppressions,
// stale baseline entries, unread files, the checker's errors), the summary
// and the verdict. `color` adds ANSI colours. Report texts are escaped and
// long snippets shortened (shown_text.h), here and in github and html.
std::string render_text(const Verdict& v, bool color);

// Everything render_text says after the violations: what json and sarif
// write on standard error beside their document.
std::string render_tail(const Verdict& v, bool color);

// The checker's report with only the new violations.
std::string render_json(const Verdict& v);

// A SARIF 2.1.0 log of one run holding the new violations.
std::string render_sarif(const Verdict& v);

// One self-contained HTML page for the people planning a clean-up: the
// verdict and notes, counts by rule and by folder as bars, the folders whose
// presentation files reach data stores most, and every violation with its
// snippet, grouped by file, marked new, baselined or suppressed. Nothing is
// fetched and nothing runs: no script, no external style, font or image
// (its Content-Security-Policy forbids them).
std::string render_html(const Verdict& v);

// GitHub Actions workflow commands: one annotation per new violation and
// per note, then the summary and the verdict as plain lines.
std::string render_github(const Verdict& v);

}  // namespace tessaron::gate
