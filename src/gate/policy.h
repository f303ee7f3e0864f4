#pragma once
// The gate's policy, tessaron-gate.json: which findings the gate and the
// language server set aside (server code, type-only imports, rules turned
// off), the severity a rule is shown with and hints appended to messages.
// Read by one reader for every companion; docs/policy.md describes it.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessaron::gate {

inline constexpr std::string_view kPolicyFileName = "tessaron-gate.json";
inline constexpr uint64_t kMaxPolicyBytes = uint64_t{1} << 20;

enum class RuleSetting { kOff, kHigh, kMedium };

struct Policy {
  // The policy's path as it was found or named ("tessaron-gate.json",
  // "../tessaron-gate.json", a --policy argument), as the outputs name it.
  std::string name;
  bool allow_type_imports = false;  // "type_imports": "allow"
  bool exempt_server_code = false;  // "server_code": "exempt"
  std::map<std::string, RuleSetting, std::less<>> rules;
  std::map<std::string, std::string, std::less<>> hints;

  // Whether a finding's context must be read from its file's syntax tree.
  bool needs_context() const { return allow_type_imports || exempt_server_code; }
  const RuleSetting* rule(std::string_view id) const;
};

// Reads a policy document; the error is the reader's message with its line
// and column. A missing key keeps what the gate does without a policy.
Result<Policy> parse_policy(std::string_view text, std::string name);

// Where the policy for a start folder is: `start` (an absolute folder
// path), then each folder above it, up to and including the first folder
// that holds `.git`; when none on the way does, `start` alone, or, with a
// `fallback_stop` folder (absolute, `start` or above it), the folders up to
// it. Nothing when no tessaron-gate.json is found.
std::optional<std::string> find_policy_file(const std::string& start,
                                            const std::optional<std::string>& fallback_stop = std::nullopt);

// Reads and parses the policy file at `path`, named `name` in messages.
Result<Policy> load_policy(const std::string& path, std::string name);

}  // namespace tessaron::gate
