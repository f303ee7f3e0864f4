#pragma once
// The content of a configuration file: six lists of texts, by key.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tessaron {

inline constexpr size_t kConfigListCount = 6;

// The file's keys, in the order of Config's lists and of the array form.
inline constexpr std::array<std::string_view, kConfigListCount> kConfigKeys = {
    "presentation_globs", "exempt_globs", "banned_modules", "db_methods", "query_tags", "global_calls"};

struct RawConfig {
  // lists[i] belongs to kConfigKeys[i]; a key the file does not name holds
  // an empty list.
  std::array<std::vector<std::string>, kConfigListCount> lists;
};

// Parses a configuration file's text: an object with any of the six keys,
// each at most once, whose values are arrays of strings; or an array of at
// most six such arrays, taken by position. Checks happen in reading order.
// Error: the first problem's description followed by " at line L column C".
Result<RawConfig> parse_raw_config(std::string_view text);

}  // namespace tessaron
