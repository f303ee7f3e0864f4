#pragma once
// The baseline: the violations a codebase already had when it adopted the
// gate, so that only new ones fail. A violation is known by its file, rule,
// message and snippet (the trimmed source line), never by its line number,
// so lines added or removed elsewhere in the file do not disturb it; the
// same snippet found twice in one file is one entry with a count of 2.
//
// The file is JSON with one member per line, entries sorted by file, rule,
// snippet and message, so that a review sees exactly what was added or
// fixed:
//
//   {
//     "version": 1,
//     "entries": [
//       {
//         "fingerprint": "5d1e0c0b8f3a6e21",
//         "file": "web/src/components/A.tsx",
//         "rule": "banned-import-in-component",
//         "message": "...",
//         "snippet": "import { Pool } from 'pg';",
//         "count": 1
//       }
//     ]
//   }

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "report/report.h"

namespace tessaron::gate {

// The largest baseline file read, by the gate and the language server alike,
// and so the largest one --update-baseline writes.
inline constexpr uint64_t kMaxBaselineBytes = uint64_t{256} << 20;

// Sixteen lower-case hex digits naming a violation's file, rule, message and
// snippet (64-bit FNV-1a over the four texts, each preceded by its length).
// The same text in the baseline and in SARIF's partial fingerprints.
std::string fingerprint(const Violation& v);

struct BaselineEntry {
  std::string file;
  std::string rule;
  std::string message;
  std::string snippet;
  uint64_t count = 0;
};

// Entries sorted by file, rule, snippet, message; no two with the same four
// texts.
struct Baseline {
  std::vector<BaselineEntry> entries;
};

// Orders entries the way the file lists them.
bool baseline_order(const BaselineEntry& a, const BaselineEntry& b);

// The baseline that covers exactly `violations`.
Baseline baseline_of(const std::vector<Violation>& violations);

// The file's exact bytes, ending with a line feed.
std::string render_baseline(const Baseline& baseline);

// Reads a baseline file strictly: version 1, every field present, counts of
// 1 or more, each fingerprint equal to the one of its texts as written, no
// entry twice. Entries may come in any order. Paths are then put in their
// normal form (normal_path.h), so baselines written with "./" paths still
// match; entries that differ only in the spelling of their path become one,
// with the counts summed. The error is "DESCRIPTION at line L column C".
Result<Baseline> parse_baseline(std::string_view text);

}  // namespace tessaron::gate
