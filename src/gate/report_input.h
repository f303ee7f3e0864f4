#pragma once
// Reading the checker's report documents back, and merging the reports of
// several runs (one per CI shard) into the report of one run.

#include <string_view>
#include <vector>

#include "common/json_reader.h"
#include "common/result.h"
#include "report/report.h"

namespace tessaron::gate {

// Parses one report document. The format is the checker's own, read
// strictly: the three keys and the seven keys of a violation must all be
// there, once each, with nothing else; lines and columns are 1 or more and
// fit 32 bits. The error is "DESCRIPTION at line L column C".
Result<Report> parse_report(std::string_view text);

// Reads the array at the cursor of one of the gate's inputs, as
// JsonReader::array does, except that an input cut short right after the
// '[' is "EOF while parsing a value" (where an element was due), as the
// gate has always said.
template <class OnElement>
bool read_input_array(JsonReader& json, OnElement&& on_element) {
  if (json.peek() == '[') {
    JsonReader after_open = json;
    after_open.bump();
    if (after_open.peek() == JsonReader::kEnd) return json.fail("EOF while parsing a value", after_open.offset());
  }
  return json.array("a sequence", on_element);
}

// One report of all: file paths in their normal form (normal_path.h),
// violations in the order a single run over every root would give (stably
// by file, line, col, so equal positions keep the order of the arguments),
// scanned counts summed, errors kept in argument order.
// Fails only when the summed count would not fit 64 bits.
Result<Report> merge_reports(std::vector<Report> reports);

}  // namespace tessaron::gate
