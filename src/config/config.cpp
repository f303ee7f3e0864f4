/*
 * Builds the configuration in layers: the built-in lists come first, then the file's lists are
 * parsed and merged over them. Without a path the built-in lists are returned untouched. A read or
 * parse failure returns an error instead of falling back to them.
 */
#include "config/config.h"

#include "common/read_file.h"
#include "common/utf8.h"

namespace tessaron {

Config builtin_config() {
  Config c;
  c.presentation_globs = {"**/components/**", "**/ui/**", "**/pages/**", "**/app/**",
                          "**/views/**",      "**/*.tsx", "**/*.jsx"};
  c.exempt_globs = {"**/services/**", "**/service/**",     "**/lib/api/**",      "**/api-client/**",
                    "**/data/**",     "**/data-access/**", "**/repositories/**", "**/*.test.*",
                    "**/*.spec.*",    "**/*.stories.*",    "**/node_modules/**"};
  c.banned_modules = {"pg",         "mysql", "mysql2",  "better-sqlite3", "drizzle-orm",           "@prisma/client",
                      "prisma",     "knex",  "typeorm", "mongoose",       "@supabase/supabase-js", "axios",
                      "node-fetch", "got",   "ky"};
  c.db_methods = {"query", "execute", "raw", "$queryRaw", "$executeRaw"};
  c.query_tags = {"sql"};
  c.global_calls = {"fetch", "XMLHttpRequest"};
  return c;
}

void merge_raw_config(Config& config, RawConfig raw) {
  // The order must match kConfigKeys, because raw.lists is filled by that index: entry 3 is
  // "db_methods" in both. A swap here would still compile, but put lists under the wrong keys.
  static constexpr std::vector<std::string> Config::*kLists[kConfigListCount] = {
      &Config::presentation_globs, &Config::exempt_globs, &Config::banned_modules,
      &Config::db_methods,         &Config::query_tags,   &Config::global_calls};
  for (size_t i = 0; i < kConfigListCount; ++i) {
    // Skipping empty lists keeps every list of Config non-empty: a file with "query_tags": []
    // still leaves {"sql"} in place.
    if (!raw.lists[i].empty()) config.*kLists[i] = std::move(raw.lists[i]);
  }
}

Result<Config> load_config(const std::optional<std::string>& config_path) {
  Config config = builtin_config();
  if (!config_path) return config;
  // The report is UTF-8 text; a path that is not keeps its readable parts.
  std::string shown = is_valid_utf8(*config_path) ? *config_path : utf8_lossy(*config_path);
  // Declared outside the read because text is a view into it, so it has to live until parsing is
  // done.
  std::string buffer;
  Result<std::string_view> text = read_text_file(config_path->c_str(), buffer, kMaxConfigBytes);
  if (!text) return Error{"config read " + shown + ": " + text.error()};
  Result<RawConfig> raw = parse_raw_config(*text);
  if (!raw) return Error{"config parse " + shown + ": " + raw.error()};
  merge_raw_config(config, std::move(*raw));
  return config;
}

}  // namespace tessaron
