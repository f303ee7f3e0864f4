#include "config/config.h"

namespace tessaron {

Config builtin_config() {
  Config c;
  c.presentation_globs = {"**/components/**", "**/ui/**", "**/pages/**", "**/app/**",
                          "**/views/**",      "**/*.tsx", "**/*.jsx"};
  c.exempt_globs = {"**/services/**",     "**/service/**", "**/lib/api/**",
                    "**/api-client/**",   "**/data/**",    "**/data-access/**",
                    "**/repositories/**", "**/*.test.*",   "**/*.spec.*",
                    "**/*.stories.*",     "**/node_modules/**"};
  c.banned_modules = {"pg",         "mysql",          "mysql2",  "better-sqlite3",
                      "drizzle-orm", "@prisma/client", "prisma",  "knex",
                      "typeorm",    "mongoose",       "@supabase/supabase-js",
                      "axios",      "node-fetch",     "got",     "ky"};
  c.db_methods = {"query", "execute", "raw", "$queryRaw", "$executeRaw"};
  c.query_tags = {"sql"};
  c.global_calls = {"fetch", "XMLHttpRequest"};
  return c;
}

Result<Config> load_config(const std::optional<std::string>& config_path) {
  if (!config_path) return builtin_config();
  // Reading the file is not built yet; refuse rather than silently run with
  // the built-in lists the user asked to replace.
  return Error{"config read " + *config_path + ": configuration files are not supported yet"};
}

}  // namespace tessaron
