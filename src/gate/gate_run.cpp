/*
 * Runs the gate from its arguments to its exit status. run_gate reads and merges the reports,
 * loads the baseline and the policy, and hands them to decide, whose Verdict is then either
 * rendered in the chosen format or turned into a new baseline. read_reports and read_policy print
 * their own message on standard error, so run_gate only returns 2 when one fails. The Judgement is
 * filled along the way and must be complete before decide is called.
 */
#include "gate/gate_run.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "gate/atomic_write.h"
#include "gate/gate_args.h"
#include "gate/input_file.h"
#include "gate/messages.h"
#include "gate/policy.h"
#include "gate/render.h"
#include "gate/report_input.h"

namespace tessaron::gate {
namespace {

// Printed after kGateUsage, and only for --help; a wrong argument gets the usage line alone.
// Nothing ties this text to parse_gate_args, so a new option or format has to be added in both.
constexpr const char* kHelp =
    "Decides pass or fail over tessaron reports, with a baseline and in-source suppressions.\n"
    "\n"
    "  REPORT...                 report files written by tessaron (none or `-`: standard input);\n"
    "                            several are merged into one run\n"
    "  --baseline FILE           violations listed there do not fail the gate\n"
    "  --update-baseline FILE    write the baseline of the reports to FILE and exit\n"
    "  --format FORMAT           text (default), json, sarif, github or html (one\n"
    "                            self-contained page)\n"
    "  --output FILE             write the output to FILE instead of standard output\n"
    "  --policy FILE             the policy (default: tessaron-gate.json in the working\n"
    "                            directory or the nearest folder above it, up to the\n"
    "                            repository root): findings it sets aside are counted\n"
    "  --allow-empty             accept reports that scanned no file\n"
    "  --partial                 the reports cover only some files (a pre-commit hook):\n"
    "                            baseline entries they do not meet are not stale\n"
    "  -h, --help                this help\n"
    "  --version                 the version\n"
    "\n"
    "Suppress one finding with a comment on the line before it:\n"
    "  // tessaron-ignore-next-line RULE: REASON\n"
    "  // tessaron-ignore-next-line RULE-A, RULE-B: REASON   (several rules at once)\n"
    "\n"
    "Exit status: 0 every violation covered, 1 a new violation, 2 the checker reported an\n"
    "error, a report scanned no file, or an input could not be read.\n";

// A failed write is dropped on purpose: the exit status still carries the outcome when standard
// error is closed.
void say(const std::string& text) { (void)write_all(STDERR_FILENO, text); }

// A report or baseline named on the command line (`-`: standard input).
Result<std::string> read_document(const std::string& path) {
  if (path == "-") return read_standard_input(kMaxDocumentBytes);
  return read_input_file(path, kMaxDocumentBytes, FinalLink::kFollow);
}

// A source a report names, read for its suppression comments. The checker
// never follows a link to a file it scans, so neither does the gate.
Result<std::string> read_source(const std::string& path) {
  return read_input_file(path, kMaxSourceBytes, FinalLink::kRefuse);
}

// Reads every report; each one that scanned no file and holds no error is
// named in `judgement`.
bool read_reports(const GateArgs& args, std::vector<Report>& out, Judgement& judgement) {
  std::vector<std::string> names = args.reports;
  if (names.empty()) names.push_back("-");
  // Counted from the names, after standard input has stood in for an empty list, so a run without
  // arguments counts as one report.
  judgement.several_reports = names.size() > 1;
  for (const std::string& name : names) {
    const std::string shown = name == "-" ? "standard input" : name;
    Result<std::string> text = read_document(name);
    if (!text.ok()) {
      say(std::string(kGateName) + ": cannot read report " + shown + ": " + text.error() + "\n");
      return false;
    }
    Result<Report> report = parse_report(*text);
    if (!report.ok()) {
      say(std::string(kGateName) + ": invalid report " + shown + ": " + report.error() + "\n");
      return false;
    }
    // Noted whether or not --allow-empty is given; that flag travels separately in the Judgement.
    // A report with errors is left out even when it scanned nothing.
    if (report->scanned == 0 && report->errors.empty()) judgement.empty_reports.push_back(shown);
    out.push_back(std::move(report).value());
  }
  return true;
}

Status write_output(const GateArgs& args, const std::string& content) {
  if (!args.output) return write_all(STDOUT_FILENO, content);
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
    // A policy named by hand is shown in messages just as it was typed. This branch always goes on
    // to load_policy; only the search below can end without a policy and still succeed.
    path = name = *args.policy;
  } else {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return true;  // nowhere to look from
    std::optional<std::string> found = find_policy_file(cwd);
    if (!found) return true;
    path = *found;
    // Named as from the working directory: "tessaron-gate.json",
    // "../tessaron-gate.json"...
    std::string_view dir = std::string_view(path).substr(0, path.size() - kPolicyFileName.size() - 1);
    // Climbs from the working directory to the policy's folder, adding one `../` per step: from
    // /a/b/c to /a/tessaron-gate.json it passes /a/b/c and /a/b, giving
    // `../../tessaron-gate.json`. For a policy at the root, `dir` is empty and becomes `/`; the
    // minimum length of 1 keeps the slash when `here` is cut, so /a becomes `/` and the two meet.
    // The size test ends the loop even if they never match.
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

// Status 2 leaves the existing file as it is, since a baseline built from a failed run could not
// be relied on. Status 1 does not stop the write: new violations are what the baseline is there to
// record, and the result is then 0.
int update_baseline(const GateArgs& args, const Verdict& verdict) {
  if (verdict.status == 2) {
    say(render_tail(verdict, false));
    say(std::string(kGateName) + ": baseline " + *args.update_baseline + " not written\n");
    return 2;
  }
  // The verdict was reached without a baseline, because parse_gate_args refuses --baseline
  // together with --update-baseline. The file is therefore built afresh from this run, not added
  // to.
  std::vector<Violation> kept = verdict.uncovered();
  Baseline baseline = baseline_of(kept);
  Status written = write_file_atomically(*args.update_baseline, render_baseline(baseline));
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
  // Answered before any input is read, so neither help nor version waits on standard input. Help
  // wins when both are given, but a wrong argument anywhere on the line has already returned 2.
  if (args.help) {
    Status s = write_all(STDOUT_FILENO, std::string(kGateUsage) + "\n\n" + kHelp);
    return s.ok() ? 0 : 2;
  }
  if (args.version) {
    Status s = write_all(STDOUT_FILENO, std::string(kGateName) + " " + kGateVersion + "\n");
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

  // Both optionals live until run_gate returns, because decide receives plain pointers into them;
  // a null pointer means there is no baseline or no policy.
  std::optional<Baseline> baseline;
  if (args.baseline) {
    Result<std::string> text = read_input_file(*args.baseline, kMaxDocumentBytes, FinalLink::kFollow);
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
  // Loaded before the --update-baseline branch, so the policy has its say in what a new baseline
  // holds as well.
  if (!read_policy(args, policy)) return 2;
  judgement.policy = policy ? &*policy : nullptr;
  Verdict verdict = decide(std::move(merged).value(), baseline ? &*baseline : nullptr, judgement, read_source);
  if (args.update_baseline) return update_baseline(args, verdict);

  std::string out;
  switch (args.format) {
    case Format::kText: {
      // Colour needs all three: no --output, a terminal on standard output, and NO_COLOR unset.
      // Only the variable's presence counts, so an empty NO_COLOR turns colour off too.
      bool color = !args.output && ::isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr;
      out = render_text(verdict, color);
      break;
    }
    case Format::kJson: out = render_json(verdict); break;
    case Format::kSarif: out = render_sarif(verdict); break;
    case Format::kGithub: out = render_github(verdict); break;
    case Format::kHtml: out = render_html(verdict); break;
  }
  Status written = write_output(args, out);
  // A verdict that could not be delivered counts as an error, even if it was a pass. A closed pipe
  // ends up here as well, since main ignores SIGPIPE.
  if (!written.ok()) {
    say(std::string(kGateName) + ": cannot write " + (args.output ? *args.output : "the output") + ": " +
        written.error() + "\n");
    return 2;
  }
  // These three formats are whole documents, so the closing summary goes to standard error, where
  // it cannot break a parser reading standard output.
  if (args.format == Format::kJson || args.format == Format::kSarif || args.format == Format::kHtml) {
    say(render_tail(verdict, false));
  }
  return verdict.status;
}

}  // namespace tessaron::gate
