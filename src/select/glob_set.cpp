#include "select/glob_set.h"

namespace tessaron {

Result<GlobSet> compile_glob_set(const std::vector<std::string>&) { return GlobSet{}; }

// Until the matcher exists nothing is selected.
bool matches_any(const GlobSet&, std::string_view) { return false; }

}  // namespace tessaron
