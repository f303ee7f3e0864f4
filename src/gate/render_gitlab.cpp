// GitLab Code Quality: the JSON array of issues a job names under
// artifacts:reports:codequality, which merge requests show beside the diff.
#include <map>

#include "common/json_writer.h"
#include "gate/baseline.h"
#include "gate/render.h"

namespace tessaron::gate {
namespace {

// GitLab's scale is info, minor, major, critical, blocker.
const char* gitlab_severity(std::string_view severity) {
  if (severity == "high") return "critical";
  if (severity == "medium") return "major";
  return "minor";
}

}  // namespace

std::string render_gitlab(const Verdict& v) {
  JsonWriter w(JsonWriter::Layout::kIndented);
  w.begin_array();
  std::map<std::string, uint64_t> occurrences;
  for (const Violation& x : v.uncovered()) {
    // The baseline's fingerprint with the occurrence, as in SARIF: the same
    // line twice in a file is two issues, and each keeps its fingerprint
    // when lines move.
    const std::string print = fingerprint(x);
    const uint64_t occurrence = ++occurrences[print];
    w.begin_object();
    w.key("type").string("issue");
    w.key("check_name").string(x.rule);
    w.key("description").string(x.message);
    w.key("categories").begin_array().string("Bug Risk").end_array();
    w.key("severity").string(gitlab_severity(x.severity));
    w.key("fingerprint").string(print + ":" + std::to_string(occurrence));
    w.key("location").begin_object().key("path").string(x.file);
    w.key("lines").begin_object().key("begin").unsigned_number(x.line).end_object();
    w.end_object().end_object();
  }
  w.end_array().line_feed();
  return w.take();
}

}  // namespace tessaron::gate
