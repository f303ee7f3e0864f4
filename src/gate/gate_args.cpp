/*
 * Turns the command line into a GateArgs or a one-line error, without opening a file or printing.
 * One pass from left to right sorts the arguments into report names, flags and options with a
 * value; conflicts between options are checked once the pass is over, so their order does not
 * matter. The first mistake ends the parse, and no half-filled GateArgs comes out.
 */
#include "gate/gate_args.h"

namespace tessaron::gate {
namespace {

Result<Format> parse_format(const std::string& name) {
  if (name == "text") return Format::kText;
  if (name == "json") return Format::kJson;
  if (name == "sarif") return Format::kSarif;
  if (name == "github") return Format::kGithub;
  if (name == "html") return Format::kHtml;
  return Error{"unknown format `" + name + "`, expected one of text, json, sarif, github, html"};
}

}  // namespace

Result<GateArgs> parse_gate_args(const std::vector<std::string>& args) {
  GateArgs out;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Tested first so that after `--` even `--help` is a report name. A lone `-` and an empty
    // argument land here too.
    if (options_done || arg == "-" || !arg.starts_with("-")) {
      out.reports.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      out.help = true;
      continue;
    }
    if (arg == "--version") {
      out.version = true;
      continue;
    }
    if (arg == "--allow-empty") {
      out.allow_empty = true;
      continue;
    }
    if (arg == "--partial") {
      out.partial = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    // Cut at the first `=`: `--output=a=b` gives the name `--output` and the value `a=b`. The
    // flags above compare the whole argument, so `--partial=1` ends as an unknown option.
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name != "--baseline" && name != "--update-baseline" && name != "--format" && name != "--output" &&
        name != "--policy") {
      return Error{"unknown option `" + arg + "`"};
    }
    if (!value) {
      // The next argument is taken whatever it looks like: in `--output --partial` the second word
      // is the file name.
      if (i + 1 == args.size()) return Error{name + " needs a value"};
      value = args[++i];
    }
    if (value->empty()) return Error{name + " needs a value"};
    if (name == "--format") {
      Result<Format> format = parse_format(*value);
      if (!format.ok()) return Error{format.error()};
      out.format = *format;
    } else if (name == "--baseline") {
      out.baseline = *value;
    } else if (name == "--update-baseline") {
      out.update_baseline = *value;
    } else if (name == "--policy") {
      out.policy = *value;
    } else {
      out.output = *value;
    }
  }
  if (out.baseline && out.update_baseline) {
    return Error{"--baseline and --update-baseline cannot be used together"};
  }
  if (out.partial && out.update_baseline) {
    return Error{
        "--update-baseline cannot be used with --partial: the reports of a partial run "
        "cover only some files, and the baseline would lose the entries of all the others"};
  }
  return out;
}

}  // namespace tessaron::gate
