#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// One finding inside one file, as the rule pass records it.
struct Finding {
  uint32_t line = 0;  // 1-based; lines end at LF only
  uint32_t col = 0;   // 1-based, in bytes
  std::string rule;
  std::string severity;
  std::string message;
  // A view into the file's text, valid while that text is: the findings
  // of one line share the line rather than copy it.
  std::string_view snippet;
  // Byte offsets of what an editor marks: the import declaration, the
  // call's callee or the tag. Not part of the report.
  uint32_t start = 0;
  uint32_t end = 0;
};

// One finding of the run: a Finding with the file it was found in. The field
// order is the key order of the report.
struct Violation {
  std::string file;
  uint32_t line = 0;
  uint32_t col = 0;
  std::string rule;
  std::string severity;
  std::string message;
  std::string snippet;
};

}  // namespace tessaron

// The findings of one scanned file as the run keeps them: each offending
// line is kept once, however many findings it holds (a minified line with
// thousands of calls would otherwise be copied thousands of times).
struct FileFindings {
  struct Entry {
    uint32_t line = 0;
    uint32_t col = 0;
    uint32_t snippet = 0;  // index into `snippets`
    std::string rule;
    std::string severity;
    std::string message;
  };
  std::string file;
  std::vector<std::string> snippets;
  std::vector<Entry> entries;  // in the order the rules met them
};
