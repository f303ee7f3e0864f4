#pragma once
// One workspace folder: the configuration, roots and baseline that a CI run
// from that folder would use, and the decision whether that run scans a
// given file, under which path text.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_value.h"
#include "common/result.h"
#include "config/scan_rules.h"
#include "detect/scan_file.h"
#include "gate/baseline.h"
#include "gate/policy.h"

namespace tessaron::lsp {

// What initializationOptions may say, the same for every folder.
struct FolderOptions {
  std::optional<std::string> config_path;    // relative to the folder
  std::vector<std::string> roots{"."};       // as the CI run names them
  std::optional<std::string> baseline_path;  // relative to the folder
  bool hide_baselined = false;               // else shown as hints
};

// Reads initializationOptions; anything malformed is left at its default.
FolderOptions read_folder_options(const JsonValue* options);

// The rules in force and a scanner over them.
struct LoadedRules {
  explicit LoadedRules(ScanRules r) : rules(std::move(r)), scanner(rules) {}
  ScanRules rules;
  FileScanner scanner;
};

class Folder {
 public:
  Folder(std::string path, FolderOptions options);

  const std::string& path() const { return path_; }
  const FolderOptions& options() const { return options_; }

  // The configuration file in use: configPath when given, else
  // tessaron.json when it exists; empty for the built-in lists.
  std::string config_file() const;
  // The baseline file when one is named (absolute).
  std::optional<std::string> baseline_file() const;

  // Reads the configuration again. On failure the rules in force stay
  // (the built-in ones when none loaded yet) and the error is the
  // checker's own message.
  Status reload_config();
  // Reads the baseline again; on failure none is used.
  Status reload_baseline();

  // The path text under which `tessaron ROOTS`, run from this folder,
  // would scan and report the file at absolute `path`; nothing when it
  // would not scan it.
  std::optional<std::string> selected_path_text(std::string_view path) const;

  // The policy for the document at absolute `path`: tessaron-gate.json
  // from the document's folder up to the repository root (up to this
  // folder outside a repository), read again when the file changes on
  // disk; null without one. One that cannot be used gives null, its path
  // in `file` and the reason in `problem`.
  const gate::Policy* policy_for(std::string_view path, std::string& file, std::string& problem);

  FileScanner& scanner() { return loaded_->scanner; }
  const gate::Baseline* baseline() const { return baseline_ ? &*baseline_ : nullptr; }

 private:
  std::string path_;
  FolderOptions options_;
  std::unique_ptr<LoadedRules> loaded_;
  std::optional<gate::Baseline> baseline_;
  // The policies read, by path, with the file's identity when read.
  struct CachedPolicy {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtime_sec = 0, mtime_nsec = 0;
    std::optional<gate::Policy> policy;
    std::string problem;
  };
  std::map<std::string, CachedPolicy, std::less<>> policies_;
};

// Joins a path relative to `base` (kept as it is when absolute).
std::string join_path(std::string_view base, std::string_view relative);

}  // namespace tessaron::lsp
