#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tessaron {

// The compiled, immutable form of one list of glob patterns.
class GlobSet {
 public:
  GlobSet() = default;

 private:
  friend Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns);
  friend bool matches_any(const GlobSet& set, std::string_view path_text);
};

// Compiles `patterns` in order. Error: "bad glob {}: error parsing glob
// '{}': {}" for the first faulty pattern.
Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns);

// True when at least one pattern of `set` matches the whole of `path_text`.
bool matches_any(const GlobSet& set, std::string_view path_text);

}  // namespace tessaron
