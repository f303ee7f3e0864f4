// libFuzzer target for the gate: the input is a report, a baseline and the
// text of the sources the report names, separated by 0x01 bytes. Whatever
// they hold, reading gives a result or a description, never a crash; a
// report and a baseline read back what they render; the verdict covers
// each violation once and renders in every format; the baseline the gate
// would write reads back; and every suppression found is a place in the
// source.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "detect/syntax/source_kind.h"
#include "gate/baseline.h"
#include "gate/render.h"
#include "gate/report_input.h"
#include "gate/suppression.h"
#include "gate/verdict.h"
#include "report/report.h"

namespace {

using namespace tessaron;
using namespace tessaron::gate;

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  for (int i = 0; i < 2; ++i) {
    size_t cut = text.find('\x01');
    if (cut == std::string_view::npos) break;
    parts.push_back(text.substr(0, cut));
    text.remove_prefix(cut + 1);
  }
  parts.push_back(text);
  while (parts.size() < 3) parts.emplace_back();
  return parts;
}

// Read as each kind of file the gate meets, every suppression found starts
// a comment (or the `{` before one) at its line and column.
void check_suppressions(std::string_view source) {
  std::vector<size_t> line_starts{0};
  for (size_t nl = source.find('\n'); nl != std::string_view::npos; nl = source.find('\n', nl + 1)) {
    line_starts.push_back(nl + 1);
  }
  for (std::string_view path : {"a.tsx", "a.ts", "a.js"}) {
    for (const Suppression& s : find_suppressions(source, source_kind_for_path(path))) {
      check(s.line >= 1 && s.col >= 1 && s.line <= line_starts.size());
      const std::string_view at = source.substr(std::min(source.size(), line_starts[s.line - 1] + s.col - 1));
      check(at.starts_with("//") || at.starts_with("/*") || at.starts_with("{"));
      check(s.rule.find_first_of(" \t:,") == std::string::npos);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> parts = split(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string source(parts[2]);
  check_suppressions(source);

  std::optional<Baseline> baseline;
  if (Result<Baseline> b = parse_baseline(parts[1]); b.ok()) {
    const std::string rendered = render_baseline(*b);
    Result<Baseline> again = parse_baseline(rendered);
    check(again.ok());
    check(render_baseline(*again) == rendered);
    baseline = std::move(b).value();
  } else {
    check(b.error().find(" at line ") != std::string::npos);
  }

  Result<Report> report = parse_report(parts[0]);
  if (!report.ok()) {
    check(report.error().find(" at line ") != std::string::npos);
    return 0;
  }
  const std::string doc = render_report(*report);
  Result<Report> back = parse_report(doc);
  check(back.ok());
  check(render_report(*back) == doc);
  for (const Violation& v : report->violations) check(v.file.find('\0') == std::string::npos);

  std::vector<Report> shards{*report, std::move(back).value()};
  Result<Report> merged = merge_reports(std::move(shards));
  if (!merged.ok()) return 0;
  const size_t count = merged->violations.size();
  // Any file reads as the given source, but a name starting with `-`.
  ReadSource read = [&](const std::string& path) -> Result<std::string> {
    if (path.starts_with("-")) return Error{"No such file or directory (os error 2)"};
    return source;
  };
  for (bool allow_empty : {false, true}) {
    Verdict v = decide(*merged, baseline ? &*baseline : nullptr, allow_empty, read);
    check(v.coverage.size() == count);
    check(v.status >= 0 && v.status <= 2);
    check(v.count(Coverage::kNone) + v.count(Coverage::kBaselined) + v.count(Coverage::kSuppressed) == count);
    const bool utf8 = is_valid_utf8(parts[0]) && is_valid_utf8(parts[1]) && is_valid_utf8(source);
    for (const std::string& out : {render_text(v, false), render_text(v, true), render_json(v), render_sarif(v),
                                   render_github(v), render_tail(v, false), render_gitlab(v), render_html(v)}) {
      if (utf8) check(is_valid_utf8(out));
    }
    // XML holds no ill-formed UTF-8 whatever the report's texts.
    check(is_valid_utf8(render_junit(v)));
    check(parse_report(render_json(v)).ok());
    // Names of one file read together decide as names read apart: every
    // name here reads as the same text.
    Judgement together;
    together.allow_empty = allow_empty;
    if (merged->scanned == 0 && merged->errors.empty()) together.empty_reports.push_back("");
    together.identify = [](const std::string& path) -> std::optional<FileIdentity> {
      if (path.starts_with("-") || path.size() % 3 == 0) return std::nullopt;
      return FileIdentity{1, path.size() % 2};
    };
    Verdict grouped = decide(*merged, baseline ? &*baseline : nullptr, together, read);
    check(grouped.coverage == v.coverage);
    check(grouped.suppression_notes.size() == v.suppression_notes.size());
    check(render_text(grouped, false) == render_text(v, false));
    check(render_sarif(grouped) == render_sarif(v));
    const std::vector<Violation> kept = v.uncovered();
    const std::string written = render_baseline(baseline_of(kept));
    Result<Baseline> reread = parse_baseline(written);
    check(reread.ok());
    check(render_baseline(*reread) == written);
  }
  return 0;
}
