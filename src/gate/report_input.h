#pragma once
// Reading the checker's report documents back, and merging the reports of
// several runs (one per CI shard) into the report of one run.

#include <string_view>
#include <vector>

#include "common/result.h"
#include "report/report.h"

namespace tessaron::gate {

// Parses one report document. The format is the checker's own, read
// strictly: the three keys and the seven keys of a violation must all be
// there, once each, with nothing else; lines and columns are 1 or more and
// fit 32 bits. The error is "DESCRIPTION at line L column C".
Result<Report> parse_report(std::string_view text);

// One report of all: file paths in their normal form (normal_path.h),
// violations in the order a single run over every root would give (stably
// by file, line, col, so equal positions keep the order of the arguments),
// scanned counts summed, errors kept in argument order.
// Fails only when the summed count would not fit 64 bits.
Result<Report> merge_reports(std::vector<Report> reports);

}  // namespace tessaron::gate
