#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace tessaron::gate {

enum class Format { kText, kJson, kSarif, kGithub, kHtml, kGitlab, kJunit };

struct GateArgs {
  bool help = false;
  bool version = false;
  bool allow_empty = false;
  bool partial = false;  // the reports cover only some files: nothing is stale
  Format format = Format::kText;
  std::optional<std::string> baseline;
  std::optional<std::string> update_baseline;
  std::optional<std::string> output;
  std::optional<std::string> policy;  // --policy FILE: else tessaron-gate.json is looked for
  std::optional<std::string> commit;  // shown in the HTML report
  std::vector<std::string> reports;   // empty: standard input; "-" is standard input too
  // The folder each report was made in (--from), one per report, "" for the
  // working directory; `stdin_from` is the one for standard input when no
  // report is named.
  std::vector<std::string> report_dirs;
  std::string stdin_from;
};

inline constexpr const char* kGateUsage =
    "usage: tessaron-gate [--baseline FILE] [--update-baseline FILE] "
    "[--format text|json|sarif|github|gitlab|junit|html] [--output FILE] [--policy FILE] [--commit REV] "
    "[--allow-empty] [--partial] [[--from DIR] REPORT...]";

// Options may be written "--format sarif" or "--format=sarif"; given twice,
// the last one counts. "--" ends the options. The error is one line such as
// "unknown option `--x`". "--from DIR" applies to the reports after it, up
// to the next "--from".
Result<GateArgs> parse_gate_args(const std::vector<std::string>& args);

}  // namespace tessaron::gate
