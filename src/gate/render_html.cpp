/*
 * Builds the HTML report as one string. render_html tallies the violations by rule and by folder,
 * then appends the sections in page order, each made by a helper that returns a finished fragment.
 * Text from the report passes through html() where it enters the markup. The helpers and kStyle
 * are tied together by class names, several of which come from coverage_name.
 */
#include <algorithm>
#include <map>
#include <set>

#include "detect/rule_catalogue.h"
#include "gate/messages.h"
#include "gate/render.h"
#include "gate/shown_text.h"

namespace tessaron::gate {
namespace {

// Findings that reach a data store rank the folders of the "talks to
// data" list; a rule the checker does not have counts as none.
bool reaches_data(const std::string& rule) {
  // find_rule gives null for an id outside the catalogue, so that case is tested before the reach
  // is read.
  const RuleInfo* info = find_rule(rule);
  return info != nullptr && info->reach == Reach::kDataStore;
}

// Text for an HTML element or a quoted attribute, control characters
// written out.
std::string html(std::string_view text) {
  // The text is walked once and the result is not read again, so the ampersands of the
  // replacements are not escaped a second time. Both kinds of quote are replaced, which lets the
  // result stand in an attribute quoted either way.
  std::string out;
  for (char c : escape_controls(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// "apps/web/a.tsx" gives "apps/web", "a.tsx" gives "." and "/a.tsx" gives "/", so a file at the
// top still has a folder to be counted under.
std::string folder_of(const std::string& file) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// The name is both the visible badge text and a CSS class. A change here must be matched in kStyle
// and in legend(), or the colours are lost.
const char* coverage_name(Coverage c) {
  switch (c) {
    case Coverage::kNone: return "new";
    case Coverage::kBaselined: return "baselined";
    case Coverage::kSuppressed: return "suppressed";
  }
  return "new";
}

struct Tally {
  // The size must cover the values of Coverage: index_of casts without a check, so a fourth value
  // would write past the end, and total() would miss it.
  uint64_t by[3] = {0, 0, 0};  // indexed by Coverage
  uint64_t total() const { return by[0] + by[1] + by[2]; }
};

size_t index_of(Coverage c) { return static_cast<size_t>(c); }

// A share of `max` as a CSS width, to a tenth of a percent.
std::string percent(uint64_t n, uint64_t max) {
  // Works in tenths of a percent and adds half of `max` to round to the nearest: 2 of 3 is (2000 +
  // 1) / 3 = 667, written "66.7%". A zero `max` gives "0.0%" instead of a division by zero.
  uint64_t tenths = max == 0 ? 0 : (n * 1000 + max / 2) / max;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

// One labelled bar, its segments new, baselined and suppressed, scaled so
// that `max` fills the track.
std::string bar(const std::string& label, const Tally& t, uint64_t max) {
  std::string out = "<div class=\"bar\"><span class=\"label\">" + html(label) + "</span><span class=\"track\">";
  // Fixes the drawing order apart from the enum's values, and matches the order in legend().
  const Coverage order[] = {Coverage::kNone, Coverage::kBaselined, Coverage::kSuppressed};
  for (Coverage c : order) {
    uint64_t n = t.by[index_of(c)];
    if (n == 0) continue;
    // Segments are rounded one by one, so a full bar can pass 100% slightly: 1, 1 and 4 of 6 give
    // 16.7, 16.7 and 66.7, together 100.1. The track hides what overflows.
    out += "<span class=\"fill " + std::string(coverage_name(c)) + "\" style=\"width:" + percent(n, max) + "\"></span>";
  }
  out += "</span><span class=\"n\">" + std::to_string(t.total()) + "</span></div>\n";
  return out;
}

// Bars sorted by total, largest first (then by label); at most `limit`,
// with a line saying how many more there are.
std::string bars(const std::map<std::string, Tally>& tallies, size_t limit, const char* more) {
  // Pointers into the map let the rows be sorted without copying them. They hold because the map
  // is not changed meanwhile.
  std::vector<const std::pair<const std::string, Tally>*> rows;
  for (const auto& row : tallies) rows.push_back(&row);
  // The map already yields labels in order, and a stable sort keeps that order between equal
  // totals.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto* a, const auto* b) { return a->second.total() > b->second.total(); });
  // After the sort the first row has the largest total, so its bar fills the track and the others
  // are drawn in proportion.
  uint64_t max = rows.empty() ? 0 : rows.front()->second.total();
  std::string out;
  for (size_t i = 0; i < rows.size() && i < limit; ++i) out += bar(rows[i]->first, rows[i]->second, max);
  // With 34 folders and a limit of 30 the line reads "4 more folders".
  if (rows.size() > limit) {
    out += "<p class=\"more\">" + std::to_string(rows.size() - limit) + " more " + more + "</p>\n";
  }
  return out;
}

// All styling has to be in this one string, because the page's Content-Security-Policy admits
// inline styles and no style sheet from elsewhere. On screens up to 640px the last rules move the
// track below its label and number.
constexpr const char* kStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;font:15px/1.45 system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif;"
    "color:#1f2328;background:#f6f8fa}"
    "main{max-width:1100px;margin:0 auto;padding:16px}"
    "h1{font-size:1.5em;margin:0 0 4px}h2{font-size:1.15em;margin:0 0 8px}"
    "h3{font-size:1em;margin:0 0 6px;overflow-wrap:anywhere}"
    "section{background:#fff;border:1px solid #d0d7de;border-radius:8px;padding:12px 16px;"
    "margin:12px 0;min-width:0}"
    ".verdict{font-weight:600;margin:4px 0}.fail{color:#cf222e}.pass{color:#1a7f37}"
    ".summary,.more,.hint{color:#59636e;margin:4px 0}"
    ".bar{display:grid;grid-template-columns:minmax(0,18em) minmax(0,1fr) 4em;gap:4px 10px;"
    "align-items:center;margin:5px 0}"
    ".label{overflow-wrap:anywhere;font-size:.92em}"
    ".track{display:flex;height:14px;background:#eef1f4;border-radius:3px;overflow:hidden}"
    ".fill.new,.badge.new,.key.new{background:#cf222e;color:#fff}"
    ".fill.baselined,.badge.baselined,.key.baselined{background:#6e7781;color:#fff}"
    ".fill.suppressed,.badge.suppressed,.key.suppressed{background:#c8d1da;color:#1f2328}"
    ".n{text-align:right;font-variant-numeric:tabular-nums}"
    ".legend{margin:0 0 8px;color:#59636e;font-size:.9em}"
    ".key{display:inline-block;width:.8em;height:.8em;border-radius:2px;margin:0 4px 0 10px}"
    "ol.hot{margin:0;padding-left:1.6em}ol.hot li{margin:3px 0;overflow-wrap:anywhere}"
    "ul.notes{margin:0;padding-left:1.2em}ul.notes li{margin:3px 0;overflow-wrap:anywhere}"
    ".notes .error{color:#cf222e}"
    "ol.findings{list-style:none;margin:0;padding:0}"
    ".finding{border-top:1px solid #eaeef2;padding:8px 0}"
    ".head{display:flex;flex-wrap:wrap;gap:4px 10px;align-items:baseline}"
    ".badge{font-size:.78em;font-weight:600;padding:1px 7px;border-radius:10px}"
    ".pos{font-variant-numeric:tabular-nums;color:#59636e}"
    ".rule{font-weight:600;overflow-wrap:anywhere}.sev{color:#59636e;font-size:.9em}"
    ".msg{margin:2px 0;overflow-wrap:anywhere}"
    "pre{white-space:pre-wrap;overflow-wrap:anywhere;background:#f6f8fa;padding:6px 8px;"
    "border-radius:6px;margin:4px 0 0;font:13px/1.4 ui-monospace,SFMono-Regular,Menlo,Consolas,"
    "monospace}"
    "@media (max-width:640px){main{padding:8px}section{padding:10px}"
    ".bar{grid-template-columns:minmax(0,1fr) 3em}.bar .label{grid-column:1;grid-row:1}"
    ".bar .n{grid-column:2;grid-row:1}.bar .track{grid-column:1/-1;grid-row:2}}";

std::string legend() {
  return "<p class=\"legend\"><span class=\"key new\"></span>new<span class=\"key baselined\">"
         "</span>baselined<span class=\"key suppressed\"></span>suppressed</p>\n";
}

std::string notes(const Verdict& v) {
  std::string items;
  // Escapes the text itself, so callers pass plain text and not HTML. `kind` goes in as it is and
  // must be a plain class name.
  auto item = [&](const char* kind, const std::string& text) {
    items += std::string("<li class=\"") + kind + "\">" + html(text) + "</li>\n";
  };
  for (const std::string& e : v.report.errors) item("error", e);
  for (const std::string& name : v.empty_reports) item("error", empty_run_text(v, name));
  for (const UnreadSource& u : v.unread) item("warning", describe(u));
  for (const SuppressionNote& n : v.suppression_notes) {
    item("warning", n.file + ":" + std::to_string(n.suppression.line) + ": " + describe(n));
  }
  for (const StaleEntry& s : v.stale) item("notice", describe(s));
  // Said once after the stale entries, since the advice is the same for all of them.
  if (!v.stale.empty()) item("notice", stale_advice());
  // Without notes the whole section is dropped, heading included.
  if (items.empty()) return "";
  return "<section id=\"notes\"><h2>Notes</h2><ul class=\"notes\">\n" + items + "</ul></section>\n";
}

// The folders whose presentation files reach data stores, by the number of
// such files, then by findings; suppressed findings do not count.
std::string talks_to_data(const Verdict& v) {
  struct Folder {
    // A set, so a file counts once however often it is found: three findings in one file add 1 to
    // the files and 3 to `findings`.
    std::set<std::string> files;
    uint64_t findings = 0;
  };
  std::map<std::string, Folder> folders;
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    const Violation& x = v.report.violations[i];
    // Baselined findings pass this test, so the ranking shows accepted old findings along with new
    // ones.
    if (v.coverage[i] == Coverage::kSuppressed || !reaches_data(x.rule)) continue;
    Folder& f = folders[folder_of(x.file)];
    f.files.insert(x.file);
    ++f.findings;
  }
  std::vector<const std::pair<const std::string, Folder>*> rows;
  for (const auto& row : folders) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
    // Spread counts before volume: a folder with 2 files and 2 findings comes before one with 1
    // file and 9 findings. Folders equal in both stay in name order, as the sort is stable.
    if (a->second.files.size() != b->second.files.size()) {
      return a->second.files.size() > b->second.files.size();
    }
    return a->second.findings > b->second.findings;
  });
  std::string out =
      "<section id=\"data\"><h2>Where presentation code talks to data most</h2>\n"
      "<p class=\"hint\">Folders by the number of their presentation files that import a data "
      "store, call a data method or hold an inline query.</p>\n";
  // Returns early, so it has to close the section itself.
  if (rows.empty()) return out + "<p>None.</p></section>\n";
  out += "<ol class=\"hot\">\n";
  // Folders past the tenth are dropped without a line saying so, unlike in bars().
  constexpr size_t kShown = 10;
  for (size_t i = 0; i < rows.size() && i < kShown; ++i) {
    const Folder& f = rows[i]->second;
    out += "<li><b>" + html(rows[i]->first) + "</b>: " + count_of(f.files.size(), "file", "files") + ", " +
           count_of(f.findings, "finding", "findings") + "</li>\n";
  }
  return out + "</ol></section>\n";
}

std::string findings(const Verdict& v) {
  // One instance serves all the files of the section.
  ShownSnippets snippets(v.sources);
  std::string out = "<section id=\"files\"><h2>Findings by file</h2>\n";
  if (v.report.violations.empty()) out += "<p>No violation.</p>\n";
  const std::vector<Violation>& all = v.report.violations;
  // Violations are ordered by file, so each file's violations are one run.
  for (size_t first = 0; first < all.size();) {
    // The run is the half-open range from `first` to `last`. The scan starts on `first` itself, so
    // it moves on by at least one and the outer loop ends: files a, a, b give the runs 0 to 2 and
    // 2 to 3. Unsorted input would give a file more than one section.
    size_t last = first;
    while (last < all.size() && all[last].file == all[first].file) ++last;
    out += "<section class=\"file\"><h3>" + html(all[first].file) + " <span class=\"sev\">(" +
           count_of(last - first, "finding", "findings") + ")</span></h3>\n<ol class=\"findings\">\n";
    for (size_t i = first; i < last; ++i) {
      // Line and column are printed as the report gives them, without the UTF-16 conversion that
      // the GitHub format makes.
      const Violation& x = all[i];
      const char* kind = coverage_name(v.coverage[i]);
      out += std::string("<li class=\"finding\"><div class=\"head\"><span class=\"badge ") + kind + "\">" + kind +
             "</span><span class=\"pos\">" + std::to_string(x.line) + ":" + std::to_string(x.col) +
             "</span><span class=\"rule\">" + html(x.rule) + "</span><span class=\"sev\">" + html(x.severity) +
             "</span></div><p class=\"msg\">" + html(x.message) + "</p><pre>" + html(snippets.of(x)) + "</pre></li>\n";
    }
    out += "</ol></section>\n";
    first = last;
  }
  return out + "</section>\n";
}

// The findings the policy set aside, each with why; nothing without them.
std::string set_aside_section(const Verdict& v) {
  // Both parts are needed, as the hint under the heading takes its text from set_aside_text, which
  // is empty without a policy.
  if (v.set_aside.empty() || !v.policy) return "";
  ShownSnippets snippets(v.sources);
  std::string out = "<section id=\"set-aside\"><h2>Set aside by policy</h2>\n<p class=\"hint\">" +
                    html(set_aside_text(v)) + "</p>\n<ol class=\"findings\">\n";
  for (const SetAside& a : v.set_aside) {
    const Violation& x = a.violation;
    // Borrows the colours of the "suppressed" badge but has its own wording. The findings are not
    // grouped by file here, so the position includes the path, and `why` takes the place of the
    // severity.
    out +=
        "<li class=\"finding\"><div class=\"head\"><span class=\"badge suppressed\">set aside</span><span "
        "class=\"pos\">" +
        html(x.file) + ":" + std::to_string(x.line) + ":" + std::to_string(x.col) + "</span><span class=\"rule\">" +
        html(x.rule) + "</span><span class=\"sev\">" + html(a.why) + "</span></div><p class=\"msg\">" +
        html(x.message) + "</p><pre>" + html(snippets.of(x)) + "</pre></li>\n";
  }
  return out + "</ol></section>\n";
}

}  // namespace

std::string render_html(const Verdict& v) {
  std::map<std::string, Tally> by_rule, by_folder;
  // One pass fills both tallies, so the two sections add up to the same total. A rule or folder
  // seen for the first time starts with zero counts.
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    const Violation& x = v.report.violations[i];
    size_t c = index_of(v.coverage[i]);
    ++by_rule[x.rule].by[c];
    ++by_folder[folder_of(x.file)].by[c];
  }
  const std::string status = status_text(v);
  std::string summary = summary_text(v);
  // Keeps the first line only, because the counts per rule that follow it are shown as bars.
  // summary_text ends its first line with a line feed, so the search finds one.
  summary = summary.substr(0, summary.find('\n'));

  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
      "'unsafe-inline'\">\n<title>tessaron report: " +
      html(status) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<main>\n";
  // The colour follows the numeric status while the words come from status_text, so both must
  // agree on what counts as a failure.
  out += "<header><h1>tessaron report</h1>\n<p class=\"verdict " + std::string(v.status == 0 ? "pass" : "fail") +
         "\">" + html(status) + "</p>\n<p class=\"summary\">" + html(summary) + "</p></header>\n";
  out += notes(v);
  // SIZE_MAX means no limit, so rules are listed in full, while the folders below stop at 30.
  out += "<section id=\"rules\"><h2>By rule</h2>\n" + legend() + bars(by_rule, SIZE_MAX, "rules") +
         (by_rule.empty() ? "<p>No violation.</p>\n" : "") + "</section>\n";
  out += "<section id=\"folders\"><h2>By folder</h2>\n" + legend() + bars(by_folder, 30, "folders") +
         (by_folder.empty() ? "<p>No violation.</p>\n" : "") + "</section>\n";
  out += talks_to_data(v);
  out += findings(v);
  out += set_aside_section(v);
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace tessaron::gate
