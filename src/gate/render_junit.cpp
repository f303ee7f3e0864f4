// JUnit XML as GitLab's test reports and Jenkins' junit step read it: one
// test suite per file with findings, one test case per finding (a new one
// fails, a covered one is skipped with why), and first a suite for the run
// itself, whose one case errs when the checker reported an error or
// scanned nothing.
#include <map>

#include "common/utf8.h"
#include "gate/messages.h"
#include "gate/render.h"
#include "gate/shown_text.h"

namespace tessaron::gate {
namespace {

// Text for XML content or a quoted attribute: controls written out as the
// other formats for people do (line feeds kept in content), ill-formed
// UTF-8 and the two noncharacters XML forbids (U+FFFE, U+FFFF) as U+FFFD,
// markup escaped.
std::string xml(std::string_view text, bool lines = false) {
  std::string controls_out;
  for (size_t at = 0;;) {
    size_t lf = lines ? text.find('\n', at) : std::string_view::npos;
    controls_out += escape_controls(text.substr(at, lf == std::string_view::npos ? lf : lf - at));
    if (lf == std::string_view::npos) break;
    controls_out += '\n';
    at = lf + 1;
  }
  const std::string clean = utf8_lossy(controls_out);
  std::string out;
  out.reserve(clean.size());
  for (size_t i = 0; i < clean.size(); ++i) {
    const char c = clean[i];
    if (c == '\xEF' && i + 2 < clean.size() && clean[i + 1] == '\xBF' &&
        (clean[i + 2] == '\xBE' || clean[i + 2] == '\xBF')) {
      out += "\xEF\xBF\xBD";
      i += 2;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string attr(const char* name, std::string_view value) {
  return std::string(" ") + name + "=\"" + xml(value) + "\"";
}

std::string counts(uint64_t tests, uint64_t failures, uint64_t errors, uint64_t skipped) {
  return " tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) + "\"";
}

}  // namespace

std::string render_junit(const Verdict& v) {
  const std::vector<Violation>& all = v.report.violations;
  ShownSnippets snippets(v.sources);

  // The run: an error when the checker reported one or scanned nothing.
  const bool run_failed = !v.report.errors.empty() || v.empty_run();
  std::string run = "  <testsuite name=\"tessaron\"" + counts(1, 0, run_failed ? 1 : 0, 0) + ">\n" +
                    "    <testcase name=\"run\" classname=\"tessaron\">\n";
  if (run_failed) {
    std::string why;
    for (const std::string& e : v.report.errors) why += escape_controls(e) + "\n";
    for (const std::string& name : v.empty_reports) why += empty_run_text(v, name) + "\n";
    run += "      <error" + attr("message", status_text(v)) + attr("type", "tessaron") + ">" + xml(why, true) +
           "</error>\n";
  }
  run += "      <system-out>" + xml(render_tail(v, false), true) + "</system-out>\n    </testcase>\n  </testsuite>\n";

  std::string suites;
  uint64_t failures = 0, skipped = 0;
  // Violations are ordered by file, so each file's violations are one run.
  for (size_t first = 0; first < all.size();) {
    size_t last = first;
    while (last < all.size() && all[last].file == all[first].file) ++last;
    std::string cases;
    uint64_t file_failures = 0, file_skipped = 0;
    for (size_t i = first; i < last; ++i) {
      const Violation& x = all[i];
      const std::string where = std::to_string(x.line) + ":" + std::to_string(x.col);
      cases += "    <testcase" + attr("name", x.rule + " at " + where) + attr("classname", x.file) +
               attr("file", x.file) + ">\n";
      switch (v.coverage[i]) {
        case Coverage::kNone:
          ++file_failures;
          cases += "      <failure" + attr("message", x.message) + attr("type", x.rule) + ">" +
                   xml(x.file + ":" + where + ": " + x.severity + " " + x.rule + ": " + x.message + "\n  " +
                           snippets.of(x) + "\n",
                       true) +
                   "</failure>\n";
          break;
        case Coverage::kBaselined:
          ++file_skipped;
          cases += "      <skipped" + attr("message", "baselined") + "/>\n";
          break;
        case Coverage::kSuppressed:
          ++file_skipped;
          cases += "      <skipped" + attr("message", "suppressed: " + v.reasons[i]) + "/>\n";
          break;
      }
      cases += "    </testcase>\n";
    }
    suites += "  <testsuite" + attr("name", all[first].file) + counts(last - first, file_failures, 0, file_skipped) +
              ">\n" + cases + "  </testsuite>\n";
    failures += file_failures;
    skipped += file_skipped;
    first = last;
  }

  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"tessaron\"" +
         counts(all.size() + 1, failures, run_failed ? 1 : 0, skipped) + ">\n" + run + suites + "</testsuites>\n";
}

}  // namespace tessaron::gate
