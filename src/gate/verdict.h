#pragma once
// The gate's decision over one merged report: which violations a suppression
// comment or the baseline covers, what in those two no longer matches, and
// the exit status.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "gate/baseline.h"
#include "gate/finding_context.h"
#include "gate/policy.h"
#include "gate/suppression.h"
#include "report/report.h"

namespace tessaron::gate {

enum class Coverage { kNone, kSuppressed, kBaselined };

// A suppression comment that the output reports.
struct SuppressionNote {
  enum Kind { kUnmatched, kNoReason, kNoRule };
  Kind kind = kUnmatched;
  std::string file;
  Suppression suppression;
};

// A baseline entry found fewer times than it counts (`unused` of `count`).
struct StaleEntry {
  BaselineEntry entry;
  uint64_t unused = 0;
};

// A file a violation names that could not be read for its suppressions.
struct UnreadSource {
  std::string file;
  std::string reason;
};

// A violation the policy sets aside: it neither fails nor is baselined,
// and each output counts or lists it.
struct SetAside {
  Violation violation;
  SetAsideClass kind = SetAsideClass::kShown;
  std::string why;  // "server code (in `loader`)", "type-only import"...
};

struct Verdict {
  Report report;                                   // the merged report, less what the policy set aside
  std::vector<Coverage> coverage;                  // one per violation of `report`
  std::vector<SuppressionNote> suppression_notes;  // by file, then line
  std::vector<StaleEntry> stale;                   // in baseline order
  std::vector<UnreadSource> unread;
  std::map<std::string, std::string> sources;  // texts of the files read
  // The reports that scanned no file, held no error and were not allowed to
  // be empty, named as in Judgement.
  std::vector<std::string> empty_reports;
  bool several_reports = false;
  bool partial = false;
  int status = 0;
  // The policy in force, and what it set aside, in report order.
  std::optional<Policy> policy;
  std::vector<SetAside> set_aside;
  // For each violation of `report`, its index among the merged report's.
  std::vector<size_t> origin;
  // The violations as the outputs show them, with the policy's severities
  // and hints; empty when the policy changes none (then they are
  // `report.violations`).
  std::vector<Violation> shown_as;

  // Violation i of `report` as the outputs show it. Baselines and
  // --format json keep `report.violations[i]`, the checker's record.
  const Violation& shown(size_t i) const { return shown_as.empty() ? report.violations[i] : shown_as[i]; }
  // The set-aside violations of one class.
  size_t count(SetAsideClass c) const;

  // The violations no suppression or baseline entry covers: what fails.
  std::vector<Violation> uncovered() const;
  size_t count(Coverage c) const;
  // A report scanned no file and that is not allowed.
  bool empty_run() const { return !empty_reports.empty(); }
};

// How the run is judged beyond its violations.
struct Judgement {
  bool allow_empty = false;
  // The reports cover only some of the files (a pre-commit hook's staged
  // files), so a baseline entry they do not meet says nothing: no entry is
  // called stale.
  bool partial = false;
  // Each report that scanned no file and holds no error (one with an error,
  // such as a broken configuration, is judged by that error alone), named
  // as the command line names it.
  std::vector<std::string> empty_reports;
  // More than one report was read, so messages name the report.
  bool several_reports = false;
  // The policy in force (tessaron-gate.json); null without one.
  const Policy* policy = nullptr;
};

// Reads a source file named by a violation, relative to the working
// directory; the error is the cause alone.
using ReadSource = std::function<Result<std::string>(const std::string& path)>;

// Status 2 when the report holds an error, or a report scanned no file and
// `allow_empty` is off; else 1 when a violation is not covered; else 0.
// Suppressions are applied first, then the policy, so neither a suppressed
// nor a set-aside violation uses a baseline count; each source is read and
// parsed once for both; within one key, the baseline covers the first
// occurrences in report order.
Verdict decide(Report merged, const Baseline* baseline, const Judgement& judgement, const ReadSource& read);

// decide() for a run of one report, judged empty when it scanned no file
// and holds no error.
Verdict decide(Report merged, const Baseline* baseline, bool allow_empty, const ReadSource& read);

}  // namespace tessaron::gate
