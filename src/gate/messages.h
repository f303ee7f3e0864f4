#pragma once
// Every text the gate says about its inputs, shared by the output formats.
// The texts a report or a baseline brings in (paths, rules, snippets) are
// escaped in them (shown_text.h), so they are safe on a terminal and in a
// workflow command.

#include <cstdint>
#include <string>

#include "gate/verdict.h"
#include "tessaron_version.h"

namespace tessaron::gate {

inline constexpr const char* kGateName = "tessaron-gate";
inline constexpr const char* kGateVersion = TESSARON_VERSION;

// "1 violation", "2 violations".
std::string count_of(uint64_t n, const char* singular, const char* plural);

std::string describe(const SuppressionNote& note);
std::string describe(const StaleEntry& stale);
std::string describe(const UnreadSource& unread);
// Said of a report that scanned nothing when --allow-empty is off; `name`
// is the report's name, used when the run read several.
std::string empty_run_text(const Verdict& v, const std::string& name);
// The advice after stale entries.
std::string stale_advice();

// "12 files scanned, 6 violations: 2 new, 3 baselined, 1 suppressed", then
// one line per rule id with its own counts, each ending in a line feed,
// then set_aside_text. Report texts in it are escaped (shown_text.h).
std::string summary_text(const Verdict& v);

// "12 server code, 5 type-only imports, 2 off by rule set aside by
// tessaron-gate.json" and a line feed; empty when nothing was set aside.
std::string set_aside_text(const Verdict& v);

// The last line: "gate passed", or "gate failed: " and why.
std::string status_text(const Verdict& v);

}  // namespace tessaron::gate
