#include "lsp/workspace.h"

#include "common/read_file.h"
#include "config/config.h"
#include "gate/normal_path.h"
#include "platform/paths.h"
#include "select/glob_set.h"
#include "select/path_text.h"

namespace tessaron::lsp {
namespace {

using platform::real_path;
bool exists(const std::string& path) { return platform::path_exists(path); }
bool is_link(const std::string& path) { return platform::is_symbolic_link(path); }

// The path with the symbolic links of its longest existing prefix resolved
// and the rest (a file not yet saved, its new folders) kept as written.
std::optional<std::string> resolved_path(const std::string& path) {
  for (size_t cut = path.size(); cut != std::string::npos && cut > 0; cut = path.rfind('/', cut - 1)) {
    std::optional<std::string> real = real_path(path.substr(0, cut));
    if (!real) continue;
    if (*real == "/") real->clear();
    return *real + path.substr(cut);
  }
  return std::nullopt;
}

// True when a component of `below` ("/a/b") is node_modules.
bool in_dependencies(std::string_view below) {
  constexpr std::string_view kName = "/node_modules";
  for (size_t at = below.find(kName); at != std::string_view::npos; at = below.find(kName, at + 1)) {
    size_t end = at + kName.size();
    if (end == below.size() || below[end] == '/') return true;
  }
  return false;
}

std::unique_ptr<LoadedRules> builtin_rules() {
  Result<ScanRules> rules = build_scan_rules(builtin_config());
  return std::make_unique<LoadedRules>(std::move(rules).value());
}

}  // namespace

std::string join_path(std::string_view base, std::string_view relative) {
  if (relative.starts_with('/')) return std::string(relative);
  std::string out(base);
  if (!out.ends_with('/')) out += '/';
  out += relative;
  return out;
}

FolderOptions read_folder_options(const JsonValue* options) {
  FolderOptions out;
  if (options == nullptr || !options->is_object()) return out;
  if (const std::string* s = options->find_string("configPath")) out.config_path = *s;
  if (const std::string* s = options->find_string("baselinePath")) out.baseline_path = *s;
  if (const JsonValue* roots = options->find("roots"); roots != nullptr && roots->is_array()) {
    std::vector<std::string> list;
    for (const JsonValue& r : roots->elements()) {
      if (r.is_string() && !r.text().empty()) list.push_back(r.text());
    }
    if (!list.empty()) out.roots = std::move(list);
  }
  if (const JsonValue* hide = options->find("hideBaselined"); hide != nullptr && hide->is_bool()) {
    out.hide_baselined = hide->as_bool();
  }
  return out;
}

Folder::Folder(std::string path, FolderOptions options) : path_(std::move(path)), options_(std::move(options)) {
  own_.dir = path_;
  own_.roots = options_.roots;
  own_.loaded = builtin_rules();
}

std::string Folder::config_file() const {
  if (options_.config_path) return join_path(path_, *options_.config_path);
  std::string fallback = join_path(path_, kConfigFile);
  return exists(fallback) ? fallback : std::string();
}

std::optional<std::string> Folder::baseline_file() const {
  if (!options_.baseline_path) return join_path(path_, kDefaultBaseline);
  return join_path(path_, *options_.baseline_path);
}

Status Folder::reload_config() {
  own_.config_file = config_file();
  return reload_scope(own_);
}

Status Folder::reload_scope(Scope& scope) {
  scope.stale = false;
  std::optional<std::string> config_path;
  if (!scope.config_file.empty()) config_path = scope.config_file;
  Result<Config> config = load_config(config_path);
  if (!config) return Error{config.error()};
  Result<ScanRules> rules = build_scan_rules(*config);
  if (!rules) return Error{rules.error()};
  scope.loaded = std::make_unique<LoadedRules>(std::move(rules).value());
  return Ok{};
}

Scope& Folder::scope_for(std::string_view path) {
  if (options_.config_path) return own_;
  const std::string_view top = path_ == "/" ? std::string_view() : std::string_view(path_);
  if (!path.starts_with(top) || path.size() <= top.size() || path[top.size()] != '/') return own_;
  // The folders between the document and the workspace folder, nearest
  // first. A package's dependencies are not the project's packages.
  for (size_t cut = path.rfind('/'); cut != std::string_view::npos && cut > top.size();
       cut = path.rfind('/', cut - 1)) {
    std::string_view dir = path.substr(0, cut);
    if (in_dependencies(dir.substr(top.size()))) continue;
    std::string file = join_path(dir, kConfigFile);
    if (!exists(file)) continue;
    auto it = nested_.find(dir);
    if (it == nested_.end()) {
      Scope scope;
      scope.dir = std::string(dir);
      scope.config_file = file;
      scope.roots = {"."};
      scope.from = std::string(dir.substr(top.size() + 1));
      scope.loaded = builtin_rules();
      it = nested_.emplace(std::string(dir), std::move(scope)).first;
    }
    return it->second;
  }
  return own_;
}

void Folder::mark_stale(std::string_view dir) {
  for (auto& [at, scope] : nested_) {
    if (dir.empty() || at == dir) scope.stale = true;
  }
}

Status Folder::reload_baseline() {
  baseline_.reset();
  std::optional<std::string> file = baseline_file();
  if (!file) return Ok{};
  // The default one is read when it is there.
  if (!options_.baseline_path && !exists(*file) && !is_link(*file)) return Ok{};
  std::string buffer;
  // The gate's own cap: a baseline it reads is one the editor reads.
  Result<std::string_view> text = read_text_file(file->c_str(), buffer, gate::kMaxBaselineBytes);
  if (!text) return Error{"baseline read " + *file + ": " + text.error()};
  Result<gate::Baseline> baseline = gate::parse_baseline(*text);
  if (!baseline) return Error{"baseline parse " + *file + ": " + baseline.error()};
  baseline_ = std::move(baseline).value();
  return Ok{};
}

std::optional<SelectedFile> Folder::select(Scope& scope, std::string_view path) const {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string file(path);
  std::optional<std::string> real_file = resolved_path(file);
  const LoadedRules& loaded = *scope.loaded;
  for (const std::string& root : scope.roots) {
    std::optional<std::string> real_root = real_path(join_path(scope.dir, root));
    if (!real_root) continue;
    std::string raw;
    // The walk names a file below a root by the root as written, a "/"
    // unless the root ends with one, and the components below it.
    std::string parent = file.substr(0, slash == std::string::npos ? 0 : slash);
    std::optional<std::string> real_parent = resolved_path(parent.empty() ? "/" : parent);
    if (real_file && *real_file == *real_root) {
      // A root that is a link to a file is not scanned (one to a directory
      // is walked).
      if (is_link(join_path(scope.dir, root))) continue;
      raw = root;
    } else if (real_parent) {
      std::string dir = *real_parent;
      std::string below;
      if (dir == *real_root) {
        below = std::string(name);
      } else if (dir.starts_with(*real_root + "/") || *real_root == "/") {
        below = dir.substr(*real_root == "/" ? 1 : real_root->size() + 1) + "/" + std::string(name);
      } else {
        continue;
      }
      // The walk yields a link below the root but never reads through it:
      // a document that is one is not checked, wherever it leads. (The
      // folders above it are real ones: the parent was resolved.)
      if (is_link(dir + "/" + std::string(name))) continue;
      raw = root;
      if (!raw.ends_with('/')) raw += '/';
      raw += below;
    } else {
      continue;
    }
    std::string text = path_text(raw);
    std::string_view text_name = std::string_view(text).substr(text.rfind('/') + 1);
    if (!has_source_extension(raw == root ? std::string_view(text_name) : name)) return std::nullopt;
    if (!matches_any(loaded.rules.presentation_set, text)) return std::nullopt;
    if (matches_any(loaded.rules.exempt_set, text)) return std::nullopt;
    // The gate reads a report made with --from DIR as a run over DIR would
    // name its files, and keys every path by its normal form.
    SelectedFile out;
    out.scope = &scope;
    out.gate_path = gate::normal_path(scope.from.empty() || text.starts_with('/') ? text : scope.from + "/" + text);
    out.path_text = std::move(text);
    return out;
  }
  return std::nullopt;
}

}  // namespace tessaron::lsp

namespace tessaron::lsp {

const gate::Policy* Folder::policy_for(std::string_view path, std::string& file, std::string& problem) {
  size_t slash = path.rfind('/');
  std::string dir(slash == std::string_view::npos || slash == 0 ? std::string_view("/") : path.substr(0, slash));
  std::optional<std::string> found = gate::find_policy_file(dir, path_);
  if (!found) return nullptr;
  std::optional<platform::FileStamp> stamp = platform::file_stamp(*found);
  if (!stamp) return nullptr;  // gone since
  CachedPolicy& cached = policies_[*found];
  if (cached.stamp != *stamp || (!cached.policy && cached.problem.empty())) {
    cached.stamp = *stamp;
    Result<gate::Policy> loaded = gate::load_policy(*found, *found);
    cached.policy.reset();
    cached.problem.clear();
    if (loaded.ok()) {
      cached.policy = std::move(loaded).value();
    } else {
      cached.problem = loaded.error();
    }
  }
  if (!cached.problem.empty()) {
    file = *found;
    problem = cached.problem;
    return nullptr;
  }
  return &*cached.policy;
}

}  // namespace tessaron::lsp
