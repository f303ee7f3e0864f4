#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace tessaron::gate {

enum class Format { kText, kJson, kSarif, kGithub, kHtml };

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
  std::vector<std::string> reports;   // empty: standard input; "-" is standard input too
};

inline constexpr const char* kGateUsage =
    "usage: tessaron-gate [--baseline FILE] [--update-baseline FILE] "
    "[--format text|json|sarif|github|html] [--output FILE] [--allow-empty] [--partial] "
    "[REPORT...]";

// Options may be written "--format sarif" or "--format=sarif"; given twice,
// the last one counts. "--" ends the options. The error is one line such as
// "unknown option `--x`".
Result<GateArgs> parse_gate_args(const std::vector<std::string>& args);

}  // namespace tessaron::gate
