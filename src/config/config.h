#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "config/raw_config.h"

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

// The largest configuration file read. Real ones take a few kilobytes; the
// cap keeps a path such as /dev/zero from taking memory without end.
inline constexpr uint64_t kMaxConfigBytes = uint64_t{16} << 20;

// The built-in lists.
Config builtin_config();

// Merges a file's lists into `config`, key by key: a non-empty list replaces
// the list whole; an empty (or absent) one leaves it as it is.
void merge_raw_config(Config& config, RawConfig raw);

// The effective configuration: the built-in lists, each replaced whole by the
// file's list for the same key when that list is non-empty. `config_path` is
// the path exactly as given on the command line; absent means no file.
// Errors: "config read {}: {}" or "config parse {}: {}", the path shown as
// written (made valid UTF-8 if it is not); a file of more than
// kMaxConfigBytes is the read error "file larger than 16 MiB".
Result<Config> load_config(const std::optional<std::string>& config_path);

}  // namespace tessaron
