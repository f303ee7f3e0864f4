#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace tessaron {

// The six lists that steer a run, in their fixed order. None is ever empty.
struct Config {
  std::vector<std::string> presentation_globs;
  std::vector<std::string> exempt_globs;
  std::vector<std::string> banned_modules;
  std::vector<std::string> db_methods;
  std::vector<std::string> query_tags;
  std::vector<std::string> global_calls;
};

// The built-in lists.
Config builtin_config();

// The effective configuration: the built-in lists, each replaced whole by the
// file's list for the same key when that list is non-empty. `config_path` is
// the path exactly as given on the command line; absent means no file.
// Errors: "config read {}: {}" or "config parse {}: {}".
Result<Config> load_config(const std::optional<std::string>& config_path);

}  // namespace tessaron
