/*
 * Finds, reads and parses the policy file. find_policy_file walks up from a folder and gives back
 * a path; load_policy reads a path under a size limit, passes the text to parse_policy and puts
 * the policy's name before an error. Parsing runs through callbacks: the reader hands over a key,
 * the callback reads its value, and a false return ends the walk with the message kept in the
 * reader.
 */
#include "gate/policy.h"

#include <sys/stat.h>

#include <array>

#include "common/json_reader.h"
#include "detect/rule_catalogue.h"
#include "gate/input_file.h"

namespace tessaron::gate {
namespace {

// parse_policy switches on the position in this list, and "hints" is handled by its `default`
// branch. A key added here needs its own case there, or it would be read as hints.
constexpr std::array<std::string_view, 4> kPolicyKeys = {"type_imports", "server_code", "rules", "hints"};

// Reads a string that must be one of `values`; its index in `index`.
bool one_of(JsonReader& json, std::string_view key, std::span<const std::string_view> values, size_t& index) {
  // Taken before the value is read, so that an unknown value is reported where it starts and not
  // after it.
  const size_t at = json.next_offset();
  std::string value;
  if (!json.string_value(value)) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == value) {
      index = i;
      return true;
    }
  }
  std::string expected;
  for (size_t i = 0; i < values.size(); ++i) {
    expected += i == 0 ? "`" : ", `";
    expected += values[i];
    expected += '`';
  }
  return json.fail("unknown value `" + value + "` for `" + std::string(key) + "`, expected one of " + expected, at);
}

// lstat does not follow a link, so a symbolic link counts as existing even when its target is
// gone.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// "/a/b" gives "/a", and "/a" gives "/". The root and a path without a slash give "/" as well, so
// repeated calls end at the root.
std::string parent_of(const std::string& dir) {
  size_t slash = dir.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return dir.substr(0, slash);
}

// The root already ends in a slash, so none is added: "/" and ".git" give "/.git".
std::string join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out != "/") out += '/';
  out += name;
  return out;
}

}  // namespace

const RuleSetting* Policy::rule(std::string_view id) const {
  // `rules` compares with std::less<>, so the lookup needs no temporary string. The pointer refers
  // into the map and lives no longer than its entry.
  auto it = rules.find(id);
  return it == rules.end() ? nullptr : &it->second;
}

Result<Policy> parse_policy(std::string_view text, std::string name) {
  Policy policy;
  policy.name = std::move(name);
  JsonReader json(text);
  bool ok = json.object("a policy object", kPolicyKeys, [&](size_t index, std::string_view key, size_t) {
    size_t choice = 0;
    switch (index) {
      case 0: {
        constexpr std::array<std::string_view, 2> kValues = {"allow", "report"};
        if (!one_of(json, key, kValues, choice)) return false;
        // `choice` is the position in kValues, so the order of that list carries the meaning: 0 is
        // "allow".
        policy.allow_type_imports = choice == 0;
        return true;
      }
      case 1: {
        constexpr std::array<std::string_view, 2> kValues = {"exempt", "report"};
        if (!one_of(json, key, kValues, choice)) return false;
        policy.exempt_server_code = choice == 0;
        return true;
      }
      case 2:
        return json.object("an object of rule ids", {}, [&](size_t, std::string_view id, size_t id_offset) {
          // Ids are checked against the catalogue here, so a misspelt rule is an error instead of
          // a setting that does nothing.
          if (find_rule(id) == nullptr) {
            std::string known;
            for (const RuleInfo& r : kRuleCatalogue) {
              known += known.empty() ? "`" : ", `";
              known += r.id;
              known += '`';
            }
            return json.fail("unknown rule `" + std::string(id) + "`, expected one of " + known, id_offset);
          }
          // Must stay in the order of RuleSetting, because the position is cast to it below: "off"
          // is 0 and becomes kOff, "medium" is 2 and becomes kMedium.
          constexpr std::array<std::string_view, 3> kValues = {"off", "high", "medium"};
          std::string rule(id);
          if (!one_of(json, "rules." + rule, kValues, choice)) return false;
          policy.rules[rule] = static_cast<RuleSetting>(choice);
          return true;
        });
      default:
        return json.object("an object of hints", {}, [&](size_t, std::string_view name_key, size_t name_offset) {
          if (name_key.empty()) return json.fail("a hint needs a module or name", name_offset);
          std::string hint;
          const size_t at = json.next_offset();
          if (!json.string_value(hint)) return false;
          if (hint.empty()) return json.fail("hint for `" + std::string(name_key) + "` is empty", at);
          policy.hints[std::string(name_key)] = std::move(hint);
          return true;
        });
    }
  });
  // Trailing text is checked only after the object was read, so an earlier failure is the one
  // reported.
  if (ok) ok = json.end();
  if (!ok) return Error{json.failure_message()};
  return policy;
}

std::optional<std::string> find_policy_file(const std::string& start, const std::optional<std::string>& fallback_stop) {
  // The folders from `start` up to the repository root; when there is no
  // repository root, up to the fallback stop (or `start` alone).
  std::vector<std::string> chain;
  bool in_repository = false;
  for (std::string dir = start;; dir = parent_of(dir)) {
    chain.push_back(dir);
    if (exists(join(dir, ".git"))) {
      in_repository = true;
      break;
    }
    // The root is its own parent, so without this test the loop would not end there. The size test
    // bounds the walk for very deep paths.
    if (dir == "/" || chain.size() > 4096) break;
  }
  size_t limit = 1;
  if (in_repository) {
    limit = chain.size();
  } else if (fallback_stop) {
    for (size_t i = 0; i < chain.size(); ++i) {
      // Folders are compared as text. From "/r/a/b" with the stop "/r" the match is at index 2 and
      // the limit 3; a stop that is not on the way leaves the limit at 1, `start` alone.
      if (chain[i] == *fallback_stop) limit = i + 1;
    }
  }
  for (size_t i = 0; i < limit; ++i) {
    std::string candidate = join(chain[i], kPolicyFileName);
    // The chain starts at `start`, so the nearest policy wins and policies further up are not
    // merged into it.
    if (exists(candidate)) return candidate;
  }
  return std::nullopt;
}

Result<Policy> load_policy(const std::string& path, std::string name) {
  Result<std::string> text = read_input_file(path, kMaxPolicyBytes, FinalLink::kFollow);
  if (!text.ok()) return Error{"cannot read policy " + name + ": " + text.error()};
  // `name` is copied and not moved, since the error text below still needs it.
  Result<Policy> policy = parse_policy(*text, name);
  if (!policy.ok()) return Error{"invalid policy " + name + ": " + policy.error()};
  return policy;
}

}  // namespace tessaron::gate
