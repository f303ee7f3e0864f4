#include "gate/report_input.h"

#include <cstdint>
#include <string>

#include "cli/order.h"
#include "gate/json_walk.h"
#include "gate/normal_path.h"

namespace tessaron::gate {
namespace {

constexpr uint64_t kMaxU32 = UINT32_MAX;

// Reads `name`'s value as a 1-based position.
bool read_position(JsonWalk& json, std::string_view name, uint32_t& out) {
  size_t start = json.offset();
  uint64_t value = 0;
  if (!json.unsigned_number(kMaxU32, value)) return false;
  if (value == 0) return json.fail(std::string(name) + " must be at least 1", start);
  out = static_cast<uint32_t>(value);
  return true;
}

// A violation's keys, in the order the report writes them.
constexpr std::string_view kViolationKeys[] = {"file",     "line",    "col",    "rule",
                                               "severity", "message", "snippet"};

bool read_violation(JsonWalk& json, Violation& v) {
  size_t start = json.offset();
  unsigned seen = 0;
  bool ok = json.object("a violation object", [&](std::string_view key, size_t key_offset) {
    unsigned index = 0;
    while (index < 7 && kViolationKeys[index] != key) ++index;
    if (index == 7) {
      return json.fail("unknown field `" + std::string(key) +
                           "`, expected one of `file`, `line`, `col`, `rule`, `severity`, "
                           "`message`, `snippet`",
                       key_offset);
    }
    seen |= 1u << index;
    switch (index) {
      case 0: {
        // The system would cut such a name at the NUL, and the gate would
        // read the suppressions of another file.
        size_t value_offset = json.offset();
        if (!json.string(v.file)) return false;
        if (v.file.find('\0') != std::string::npos) {
          return json.fail("a file name holds a NUL character", value_offset);
        }
        return true;
      }
      case 1: return read_position(json, "line", v.line);
      case 2: return read_position(json, "col", v.col);
      case 3: return json.string(v.rule);
      case 4: return json.string(v.severity);
      case 5: return json.string(v.message);
      default: return json.string(v.snippet);
    }
  });
  if (!ok) return false;
  for (unsigned index = 0; index < 7; ++index) {
    if (!(seen & (1u << index))) {
      return json.fail("missing field `" + std::string(kViolationKeys[index]) + "` in violation",
                       start);
    }
  }
  return true;
}

}  // namespace

Result<Report> parse_report(std::string_view text) {
  Report report;
  JsonWalk json(text);
  size_t start = json.offset();
  unsigned seen = 0;
  bool ok = json.object("a report object", [&](std::string_view key, size_t key_offset) {
    if (key == "violations") {
      seen |= 1;
      return json.array("a sequence", [&] {
        return read_violation(json, report.violations.emplace_back());
      });
    }
    if (key == "scanned") {
      seen |= 2;
      return json.unsigned_number(UINT64_MAX, report.scanned);
    }
    if (key == "errors") {
      seen |= 4;
      return json.array("a sequence", [&] { return json.string(report.errors.emplace_back()); });
    }
    return json.fail("unknown field `" + std::string(key) +
                         "`, expected one of `violations`, `scanned`, `errors`",
                     key_offset);
  });
  if (ok && seen != 7) {
    const char* missing = !(seen & 1) ? "violations" : !(seen & 2) ? "scanned" : "errors";
    ok = json.fail(std::string("missing field `") + missing + "`", start);
  }
  if (ok) ok = json.end();
  if (!ok) return Error{json.failure()};
  return report;
}

Result<Report> merge_reports(std::vector<Report> reports) {
  Report merged;
  for (Report& r : reports) {
    if (r.scanned > UINT64_MAX - merged.scanned) {
      return Error{"the scanned counts add up to more than 18446744073709551615"};
    }
    merged.scanned += r.scanned;
    for (Violation& v : r.violations) {
      v.file = normal_path(v.file);
      merged.violations.push_back(std::move(v));
    }
    for (std::string& e : r.errors) merged.errors.push_back(std::move(e));
  }
  order_violations(merged.violations);
  return merged;
}

}  // namespace tessaron::gate
