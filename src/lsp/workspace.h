#pragma once
// One workspace folder: the configurations, roots and baseline that the
// project's CI run would use, and the decision whether that run scans a
// given file, under which path text. Each folder below the workspace folder
// that holds a tessaron.json is checked from inside that folder
// (`tessaron --config tessaron.json .` run there) and its report gated from
// the workspace folder with `--from` that folder, as the project's
// `tessaron` script does.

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
#include "platform/paths.h"

namespace tessaron::lsp {

// What initializationOptions may say, the same for every folder.
struct FolderOptions {
  std::optional<std::string> config_path;    // relative to the folder
  std::vector<std::string> roots{"."};       // as the CI run names them
  std::optional<std::string> baseline_path;  // relative to the folder; else kDefaultBaseline when it exists
  bool hide_baselined = false;               // else shown as hints
};

// The configuration a run from a folder reads, and the baseline the
// project's script and the GitHub action gate with.
inline constexpr std::string_view kConfigFile = "tessaron.json";
inline constexpr std::string_view kDefaultBaseline = ".tessaron-baseline.json";

// Reads initializationOptions; anything malformed is left at its default.
FolderOptions read_folder_options(const JsonValue* options);

// The rules in force and a scanner over them.
struct LoadedRules {
  explicit LoadedRules(ScanRules r) : rules(std::move(r)), scanner(rules) {}
  ScanRules rules;
  FileScanner scanner;
};

// One run of the checker that the project's CI makes: from the workspace
// folder (with `configPath`, or its own tessaron.json, or the built-in
// lists, over the roots of the options), or from a folder below it that
// holds a tessaron.json (`tessaron --config tessaron.json .`).
struct Scope {
  std::string dir;                      // absolute: where the checker runs
  std::string config_file;              // below the workspace folder: dir/tessaron.json
  std::vector<std::string> roots;       // as that run names them
  std::string from;                     // the gate's --from for its report; empty for the workspace folder's own
  std::unique_ptr<LoadedRules> loaded;  // the rules in force
  bool stale = true;                    // read again before its next use
};

// A document that the run of its scope scans.
struct SelectedFile {
  Scope* scope = nullptr;
  std::string path_text;  // as that run reports it
  std::string gate_path;  // as the gate names it: --from applied, in normal form
};

class Folder {
 public:
  Folder(std::string path, FolderOptions options);

  const std::string& path() const { return path_; }
  const FolderOptions& options() const { return options_; }

  // The workspace folder's own configuration file: configPath when given,
  // else tessaron.json when it exists; empty for the built-in lists.
  std::string config_file() const;
  // The baseline file (absolute): baselinePath when given, else
  // kDefaultBaseline in the folder, read when it exists.
  std::optional<std::string> baseline_file() const;

  // Reads the workspace folder's own configuration again. On failure the
  // rules in force stay (the built-in ones when none loaded yet) and the
  // error is the checker's own message.
  Status reload_config();
  // Reads a scope's configuration again, as reload_config does.
  Status reload_scope(Scope& scope);
  // Reads the baseline again; on failure none is used.
  Status reload_baseline();

  // The run that checks the document at absolute `path`: without
  // configPath, the nearest folder from the document's folder up to (not
  // including) the workspace folder that holds a tessaron.json (folders in
  // node_modules are passed over); else the workspace folder's own. It may
  // be stale: read it (reload_scope) before it selects.
  Scope& scope_for(std::string_view path);
  // Marks the scope of the folder `dir` below the workspace folder to be
  // read again (its tessaron.json changed); every scope when `dir` is
  // empty.
  void mark_stale(std::string_view dir);

  // The path text under which the scope's run would scan and report the
  // file at absolute `path`, and the gate's name for it; nothing when that
  // run would not scan it.
  std::optional<SelectedFile> select(Scope& scope, std::string_view path) const;

  // The policy for the document at absolute `path`: tessaron-gate.json
  // from the document's folder up to the repository root (up to this
  // folder outside a repository), read again when the file changes on
  // disk; null without one. One that cannot be used gives null, its path
  // in `file` and the reason in `problem`.
  const gate::Policy* policy_for(std::string_view path, std::string& file, std::string& problem);

  const gate::Baseline* baseline() const { return baseline_ ? &*baseline_ : nullptr; }

 private:
  std::string path_;
  FolderOptions options_;
  Scope own_;  // the workspace folder's own run
  // The runs from folders below it, by folder.
  std::map<std::string, Scope, std::less<>> nested_;
  std::optional<gate::Baseline> baseline_;
  // The policies read, by path, with the file's identity when read.
  struct CachedPolicy {
    platform::FileStamp stamp;
    std::optional<gate::Policy> policy;
    std::string problem;
  };
  std::map<std::string, CachedPolicy, std::less<>> policies_;
};

// Joins a path relative to `base` (kept as it is when absolute).
std::string join_path(std::string_view base, std::string_view relative);

}  // namespace tessaron::lsp
