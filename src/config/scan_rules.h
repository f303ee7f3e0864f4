#pragma once
#include <string>
#include <vector>

#include "common/result.h"
#include "config/config.h"
#include "select/glob_set.h"

namespace tessaron {

// The compiled configuration: built once per run, read-only afterwards.
struct ScanRules {
  GlobSet presentation_set;
  GlobSet exempt_set;
  std::vector<std::string> banned_modules;
  std::vector<std::string> db_methods;
  std::vector<std::string> query_tags;
  std::vector<std::string> global_calls;
};

// Compiles presentation_globs, then exempt_globs (not compiled when the first
// fails), and assembles the ScanRules. Error: the glob set's message.
Result<ScanRules> build_scan_rules(const Config& config);

}  // namespace tessaron
