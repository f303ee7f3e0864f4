#include "gate/gate_run.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "gate/atomic_write.h"
#include "gate/gate_args.h"
#include "gate/input_file.h"
#include "gate/messages.h"
#include "gate/policy.h"
#include "gate/render.h"
#include "gate/report_document.h"
#include "gate/report_input.h"
#include "gate/source_files.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace tessaron::gate {
namespace {

constexpr const char* kHelp =
    "Decides pass or fail over tessaron reports, with a baseline and in-source suppressions.\n"
    "\n"
    "  REPORT...                 report files written by tessaron (none or `-`: standard input);\n"
    "                            several are merged into one run\n"
    "  --baseline FILE           violations listed there do not fail the gate\n"
    "  --update-baseline FILE    write the baseline of the reports to FILE and exit\n"
    "  --format FORMAT           text (default), json, sarif, github, gitlab (Code\n"
    "                            Quality), junit (JUnit XML) or html (one\n"
    "                            self-contained page)\n"
    "  --output FILE             write the output to FILE instead of standard output\n"
    "  --policy FILE             the policy (default: tessaron-gate.json in the working\n"
    "                            directory or the nearest folder above it, up to the\n"
    "                            repository root): findings it sets aside are counted\n"
    "  --commit REV              the commit the html page names (default: $GITHUB_SHA,\n"
    "                            else $CI_COMMIT_SHA)\n"
    "  --allow-empty             accept reports that scanned no file\n"
    "  --partial                 the reports cover only some files (a pre-commit hook):\n"
    "                            baseline entries they do not meet are not stale\n"
    "  --from DIR                the reports after it were made by a run in DIR (a\n"
    "                            package of a monorepo): their paths are taken from there\n"
    "  -h, --help                this help\n"
    "  --version                 the version\n"
    "\n"
    "Suppress one finding with a comment on the line before it:\n"
    "  // tessaron-ignore-next-line RULE: REASON\n"
    "  // tessaron-ignore-next-line RULE-A, RULE-B: REASON   (several rules at once)\n"
    "A missing reason, or a placeholder such as REASON, TODO or TBD, covers nothing.\n"
    "\n"
    "Exit status: 0 every violation covered, 1 a new violation, 2 the checker reported an\n"
    "error, a report scanned no file, or an input could not be read.\n";

void say(const std::string& text) { (void)write_all(platform::kStderr, text); }

// A report made by a checker run in `dir` names its files relative to that
// folder: they are named from here, as a run over `dir` would name them, so
// that suppressions are read from the right files and baselines match.
void from_folder(const std::string& dir, Report& report) {
  if (dir.empty()) return;
  for (Violation& v : report.violations) {
    if (!v.file.starts_with('/')) v.file = dir + "/" + v.file;
  }
}

// Reads every report; each one that scanned no file and holds no error is
// named in `judgement`.
bool read_reports(const GateArgs& args, std::vector<Report>& out, Judgement& judgement) {
  std::vector<std::string> names = args.reports;
  std::vector<std::string> dirs = args.report_dirs;
  if (names.empty()) {
    names.push_back("-");
    dirs.push_back(args.stdin_from);
  }
  judgement.several_reports = names.size() > 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const std::string shown = name == "-" ? "standard input" : name;
    Result<ReportDocument> text = read_report_document(name);
    if (!text.ok()) {
      say(std::string(kGateName) + ": cannot read report " + shown + ": " + text.error() + "\n");
      return false;
    }
    Result<Report> report = parse_report(text->text());
    if (!report.ok()) {
      say(std::string(kGateName) + ": invalid report " + shown + ": " + report.error() + "\n");
      return false;
    }
    if (report->scanned == 0 && report->errors.empty()) judgement.empty_reports.push_back(shown);
    from_folder(dirs[i], *report);
    out.push_back(std::move(report).value());
  }
  return true;
}

Status write_output(const GateArgs& args, const std::string& content) {
  if (!args.output) return write_all(platform::kStdout, content);
  // As a baseline is written: a FIFO or a device named by mistake is left
  // alone, and a reader never sees half an output.
  return write_file_atomically(*args.output, content);
}

// The policy named by --policy, else the one found from the working
// directory; nothing when there is none. False after saying why it cannot
// be used.
bool read_policy(const GateArgs& args, std::optional<Policy>& out) {
  std::string path;
  std::string name;
  if (args.policy) {
    path = name = *args.policy;
  } else {
    std::optional<std::string> cwd_path = platform::current_directory();
    if (!cwd_path) return true;  // nowhere to look from
    const std::string& cwd = *cwd_path;
    std::optional<std::string> found = find_policy_file(cwd);
    if (!found) return true;
    path = *found;
    // Named as from the working directory: "tessaron-gate.json",
    // "../tessaron-gate.json"...
    std::string_view dir = std::string_view(path).substr(0, path.size() - kPolicyFileName.size() - 1);
    std::string_view here = cwd;
    if (dir.empty()) dir = "/";
    for (; here != dir && here.size() > dir.size(); here = here.substr(0, std::max<size_t>(here.rfind('/'), 1))) {
      name += "../";
    }
    name += kPolicyFileName;
  }
  Result<Policy> policy = load_policy(path, name);
  if (!policy.ok()) {
    say(std::string(kGateName) + ": " + policy.error() + "\n");
    return false;
  }
  out = std::move(policy).value();
  return true;
}

// The HTML page's facts: the commit from --commit or the CI's variable, and
// the date from SOURCE_DATE_EPOCH when set and valid (reproducible output),
// else now.
RunFacts run_facts(const GateArgs& args) {
  RunFacts facts;
  facts.version = kGateVersion;
  if (args.commit) {
    facts.commit = *args.commit;
  } else {
    for (const char* name : {"GITHUB_SHA", "CI_COMMIT_SHA"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') {
        facts.commit = value;
        break;
      }
    }
  }
  int64_t when = static_cast<int64_t>(std::time(nullptr));
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    errno = 0;
    long long seconds = std::strtoll(epoch, &end, 10);
    // Up to the end of the year 9999, which the date's form can show.
    if (errno == 0 && *end == '\0' && seconds >= 0 && seconds <= 253402300799) when = seconds;
  }
  // The civil date in UTC, by the calendar of the standard library (no
  // shared state of the C library's).
  using namespace std::chrono;
  const sys_seconds at{seconds{when}};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{at - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d UTC", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
  facts.date = text;
  return facts;
}

int update_baseline(const GateArgs& args, const Verdict& verdict) {
  if (verdict.status == 2) {
    say(render_tail(verdict, false));
    say(std::string(kGateName) + ": baseline " + *args.update_baseline + " not written\n");
    return 2;
  }
  std::vector<Violation> kept = verdict.uncovered();
  Baseline baseline = baseline_of(kept);
  std::string text = render_baseline(baseline);
  if (text.size() > kMaxBaselineBytes) {
    // A later --baseline run could not read it: nothing is written.
    say(std::string(kGateName) + ": baseline " + *args.update_baseline + " not written: it would take " +
        std::to_string(text.size()) + " bytes, more than the " + std::to_string(kMaxBaselineBytes >> 20) +
        " MiB a baseline may have\n");
    return 2;
  }
  Status written = write_file_atomically(*args.update_baseline, text);
  if (!written.ok()) {
    say(std::string(kGateName) + ": cannot write baseline " + *args.update_baseline + ": " + written.error() + "\n");
    return 2;
  }
  say(std::string(kGateName) + ": wrote " + *args.update_baseline + ": " +
      count_of(baseline.entries.size(), "entry", "entries") + " for " +
      count_of(kept.size(), "violation", "violations") + "\n");
  return 0;
}

}  // namespace

int run_gate(const std::vector<std::string>& argv) {
  Result<GateArgs> parsed = parse_gate_args(argv);
  if (!parsed.ok()) {
    say(std::string(kGateName) + ": " + parsed.error() + "\n" + kGateUsage + "\n");
    return 2;
  }
  const GateArgs& args = *parsed;
  if (args.help) {
    Status s = write_all(platform::kStdout, std::string(kGateUsage) + "\n\n" + kHelp);
    return s.ok() ? 0 : 2;
  }
  if (args.version) {
    Status s = write_all(platform::kStdout, std::string(kGateName) + " " + kGateVersion + "\n");
    return s.ok() ? 0 : 2;
  }

  std::vector<Report> reports;
  Judgement judgement;
  judgement.allow_empty = args.allow_empty;
  judgement.partial = args.partial;
  if (!read_reports(args, reports, judgement)) return 2;
  Result<Report> merged = merge_reports(std::move(reports));
  if (!merged.ok()) {
    say(std::string(kGateName) + ": cannot merge the reports: " + merged.error() + "\n");
    return 2;
  }

  std::optional<Baseline> baseline;
  if (args.baseline) {
    Result<std::string> text = read_input_file(*args.baseline, kMaxBaselineBytes, FinalLink::kFollow);
    if (!text.ok()) {
      say(std::string(kGateName) + ": cannot read baseline " + *args.baseline + ": " + text.error() + "\n");
      return 2;
    }
    Result<Baseline> read = parse_baseline(*text);
    if (!read.ok()) {
      say(std::string(kGateName) + ": invalid baseline " + *args.baseline + ": " + read.error() + "\n");
      return 2;
    }
    baseline = std::move(read).value();
  }

  std::optional<Policy> policy;
  if (!read_policy(args, policy)) return 2;
  judgement.policy = policy ? &*policy : nullptr;
  // The sources a report names, read for their suppression comments: only
  // below the working directory, each file once (source_files.h).
  SourceFiles sources;
  judgement.identify = [&](const std::string& path) { return sources.identify(path); };
  Verdict verdict = decide(std::move(merged).value(), baseline ? &*baseline : nullptr, judgement,
                           [&](const std::string& path) { return sources.read(path, kMaxSourceBytes); });
  if (args.update_baseline) return update_baseline(args, verdict);

  std::string out;
  switch (args.format) {
    case Format::kText: {
      bool color = !args.output && platform::is_terminal(platform::kStdout) && std::getenv("NO_COLOR") == nullptr;
      out = render_text(verdict, color);
      break;
    }
    case Format::kJson: out = render_json(verdict); break;
    case Format::kSarif: out = render_sarif(verdict); break;
    case Format::kGithub: out = render_github(verdict); break;
    case Format::kHtml: out = render_html(verdict, run_facts(args)); break;
    case Format::kGitlab: out = render_gitlab(verdict); break;
    case Format::kJunit: out = render_junit(verdict); break;
  }
  Status written = write_output(args, out);
  if (!written.ok()) {
    say(std::string(kGateName) + ": cannot write " + (args.output ? *args.output : "the output") + ": " +
        written.error() + "\n");
    return 2;
  }
  if (args.format != Format::kText && args.format != Format::kGithub) {
    say(render_tail(verdict, false));
  }
  return verdict.status;
}

}  // namespace tessaron::gate
