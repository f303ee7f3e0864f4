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

// What the HTML page says about the run beside its findings.
struct RunFacts {
  std::string version;  // the gate's
  std::string date;     // UTC, "2027-01-02 16:50 UTC"; empty: not shown
  std::string commit;   // empty: not given
};

// One self-contained HTML page for the people planning a clean-up: the
// verdict, the run's facts and the notes, counts by rule and by folder as
// bars, the folders whose presentation files reach data stores most, and
// every violation with its snippet, new ones first, each marked new,
// baselined or suppressed (with the suppression's reason), with a filter by
// rule and by state made of radio buttons and style rules. Nothing is
// fetched and nothing runs: no script, no external style, font or image
// (its Content-Security-Policy forbids them). Paths break only after a `/`
// where they must wrap, unless one part alone is wider than the line.
std::string render_html(const Verdict& v, const RunFacts& facts = {});

// GitLab Code Quality JSON: an array with one issue per new violation, its
// fingerprint the baseline's with ":N" for its Nth occurrence (as in
// SARIF), severity critical for high and major for medium findings.
std::string render_gitlab(const Verdict& v);

// JUnit XML: a suite "tessaron" whose case "run" errs when the checker
// reported an error or a report scanned no file (the notes in its
// system-out), then one suite per file with a finding, one case per
// finding: a failure when new, skipped when baselined or suppressed.
std::string render_junit(const Verdict& v);

// GitHub Actions workflow commands: one annotation per new violation and
// per note, then the summary and the verdict as plain lines.
std::string render_github(const Verdict& v);

}  // namespace tessaron::gate
