#pragma once
// The gate's decision over one merged report: which violations a suppression
// comment or the baseline covers, what in those two no longer matches, and
// the exit status.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/result.h"
#include "gate/baseline.h"
#include "gate/suppression.h"
#include "report/report.h"

namespace tessaron::gate {

enum class Coverage { kNone, kSuppressed, kBaselined };

// A suppression comment that the output reports.
struct SuppressionNote {
  enum Kind { kUnmatched, kNoReason, kNoRule, kPlaceholderReason };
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

struct Verdict {
  Report report;                                   // the merged report, all violations
  std::vector<Coverage> coverage;                  // one per violation of `report`
  std::vector<std::string> reasons;                // one per violation: its suppression's reason, if any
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
};

// Reads a source file named by a violation, relative to the working
// directory; the error is the cause alone.
using ReadSource = std::function<Result<std::string>(const std::string& path)>;

// Status 2 when the report holds an error, or a report scanned no file and
// `allow_empty` is off; else 1 when a violation is not covered; else 0.
// Suppressions are applied first, so a suppressed violation uses no
// baseline count; within one key, the baseline covers the first
// occurrences in report order.
Verdict decide(Report merged, const Baseline* baseline, const Judgement& judgement, const ReadSource& read);

// decide() for a run of one report, judged empty when it scanned no file
// and holds no error.
Verdict decide(Report merged, const Baseline* baseline, bool allow_empty, const ReadSource& read);

}  // namespace tessaron::gate
