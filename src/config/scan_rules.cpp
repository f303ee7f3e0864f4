/*
 * Compiles the two glob lists and copies the other four lists unchanged, so the rules own the
 * strings that findings later view and do not need the Config.
 */
#include "config/scan_rules.h"

namespace tessaron {

Result<ScanRules> build_scan_rules(const Config& config) {
  auto presentation = compile_glob_set(config.presentation_globs);
  if (!presentation) return Error{std::move(presentation).take_error()};
  auto exempt = compile_glob_set(config.exempt_globs);
  if (!exempt) return Error{std::move(exempt).take_error()};
  return ScanRules{std::move(*presentation), std::move(*exempt), config.banned_modules,
                   config.db_methods,        config.query_tags,  config.global_calls};
}

}  // namespace tessaron
