#pragma once
// Shared bits of the gate's unit tests: short violations and a fake file
// system for the suppression reader.

#include <map>
#include <string>

#include "gate/verdict.h"

namespace tessaron::gate::testing {

inline Violation violation(std::string file, uint32_t line, uint32_t col, std::string rule, std::string snippet,
                           std::string severity = "high") {
  return Violation{std::move(file), line, col, rule, std::move(severity), "message of " + rule, std::move(snippet)};
}

// Serves texts from a map; any other path is "No such file or directory".
inline ReadSource fake_files(std::map<std::string, std::string> files) {
  return [files = std::move(files)](const std::string& path) -> Result<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return Error{"No such file or directory (os error 2)"};
    return it->second;
  };
}

inline Report report_of(std::vector<Violation> violations, uint64_t scanned = 1) {
  Report r;
  r.violations = std::move(violations);
  r.scanned = scanned;
  return r;
}

}  // namespace tessaron::gate::testing
