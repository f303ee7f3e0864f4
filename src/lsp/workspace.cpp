/*
 * Holds the state of one workspace folder and answers from it whether a file is scanned and which
 * policy applies to it. Rules and baseline change only through the reload methods, while policies
 * are looked up on each request and cached by file identity. Selection compares resolved paths, so
 * links do not matter to it, but reports under the root as it was written.
 */
#include "lsp/workspace.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "common/read_file.h"
#include "config/config.h"
#include "select/glob_set.h"
#include "select/path_text.h"

namespace tessaron::lsp {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// The path with the symbolic links of its longest existing prefix resolved
// and the rest (a file not yet saved, its new folders) kept as written.
std::optional<std::string> resolved_path(const std::string& path) {
  // Cuts one component at a time from the end until the rest exists: with only /a on disk,
  // /a/new/x.c is tried at lengths 10, 6 and 2, and the resolved /a gets /new/x.c back.
  for (size_t cut = path.size(); cut != std::string::npos && cut > 0; cut = path.rfind('/', cut - 1)) {
    std::optional<std::string> real = real_path(path.substr(0, cut));
    if (!real) continue;
    if (*real == "/") real->clear();
    return *real + path.substr(cut);
  }
  return std::nullopt;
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
    // A list without a usable entry leaves the default root in force; with no roots at all,
    // selected_path_text would select nothing.
    if (!list.empty()) out.roots = std::move(list);
  }
  if (const JsonValue* hide = options->find("hideBaselined"); hide != nullptr && hide->is_bool()) {
    out.hide_baselined = hide->as_bool();
  }
  return out;
}

Folder::Folder(std::string path, FolderOptions options)
    : path_(std::move(path)), options_(std::move(options)), loaded_(builtin_rules()) {}

std::string Folder::config_file() const {
  // A named file is returned without a check that it exists, unlike the fallback, so a wrong
  // configPath is not quietly replaced by the built-in lists here.
  if (options_.config_path) return join_path(path_, *options_.config_path);
  std::string fallback = join_path(path_, "tessaron.json");
  return exists(fallback) ? fallback : std::string();
}

std::optional<std::string> Folder::baseline_file() const {
  if (!options_.baseline_path) return std::nullopt;
  return join_path(path_, *options_.baseline_path);
}

Status Folder::reload_config() {
  std::string file = config_file();
  std::optional<std::string> config_path;
  if (!file.empty()) config_path = file;
  Result<Config> config = load_config(config_path);
  if (!config) return Error{config.error()};
  Result<ScanRules> rules = build_scan_rules(*config);
  if (!rules) return Error{rules.error()};
  // Reached only once both steps have succeeded. Rules and scanner are replaced together, and the
  // old scanner is destroyed, so a reference taken from scanner() must not be kept across a
  // reload.
  loaded_ = std::make_unique<LoadedRules>(std::move(rules).value());
  return Ok{};
}

Status Folder::reload_baseline() {
  // Dropped before anything can fail, so every error return below leaves no baseline, where
  // reload_config keeps its old rules.
  baseline_.reset();
  std::optional<std::string> file = baseline_file();
  if (!file) return Ok{};
  std::string buffer;
  Result<std::string_view> text = read_text_file(file->c_str(), buffer, kMaxConfigBytes);
  if (!text) return Error{"baseline read " + *file + ": " + text.error()};
  Result<gate::Baseline> baseline = gate::parse_baseline(*text);
  if (!baseline) return Error{"baseline parse " + *file + ": " + baseline.error()};
  baseline_ = std::move(baseline).value();
  return Ok{};
}

std::optional<std::string> Folder::selected_path_text(std::string_view path) const {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string file(path);
  std::optional<std::string> real_file = resolved_path(file);
  // The first root that contains the file decides: if the extension or the sets then refuse it,
  // later roots are not tried. For folder /w, root src and file /w/src/a/b.cc, the raw text is
  // src/a/b.cc.
  for (const std::string& root : options_.roots) {
    std::optional<std::string> real_root = real_path(join_path(path_, root));
    if (!real_root) continue;
    std::string raw;
    // The walk names a file below a root by the root as written, a "/"
    // unless the root ends with one, and the components below it.
    std::string parent = file.substr(0, slash == std::string::npos ? 0 : slash);
    // Only the parent is resolved here and the file's own name is kept, so a file that is itself a
    // link is placed where the link lies.
    std::optional<std::string> real_parent = resolved_path(parent.empty() ? "/" : parent);
    // The root may name the file itself rather than a directory; its text is then the root alone.
    if (real_file && *real_file == *real_root) {
      raw = root;
    } else if (real_parent) {
      std::string dir = *real_parent;
      std::string below;
      if (dir == *real_root) {
        below = std::string(name);
      } else if (dir.starts_with(*real_root + "/") || *real_root == "/") {
        // The added slash in the test above keeps /w/src2 from counting as below /w/src. A root of
        // "/" already ends in its slash, so one character is cut instead of size + 1.
        below = dir.substr(*real_root == "/" ? 1 : real_root->size() + 1) + "/" + std::string(name);
      } else {
        continue;
      }
      raw = root;
      if (!raw.ends_with('/')) raw += '/';
      raw += below;
    } else {
      continue;
    }
    std::string text = path_text(raw);
    // Without a slash, npos + 1 wraps to 0 and the whole text is the name.
    std::string_view text_name = std::string_view(text).substr(text.rfind('/') + 1);
    if (!has_source_extension(raw == root ? std::string_view(text_name) : name)) return std::nullopt;
    if (!matches_any(loaded_->rules.presentation_set, text)) return std::nullopt;
    if (matches_any(loaded_->rules.exempt_set, text)) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

}  // namespace tessaron::lsp

namespace tessaron::lsp {

// The pointer returned points into policies_: reading other policy files leaves it valid, but a
// later call that finds this file changed replaces what it points to.
const gate::Policy* Folder::policy_for(std::string_view path, std::string& file, std::string& problem) {
  size_t slash = path.rfind('/');
  std::string dir(slash == std::string_view::npos || slash == 0 ? std::string_view("/") : path.substr(0, slash));
  std::optional<std::string> found = gate::find_policy_file(dir, path_);
  if (!found) return nullptr;
  struct stat st;
  if (::stat(found->c_str(), &st) != 0) return nullptr;  // gone since
  // A new entry has neither policy nor problem, which the last condition below takes as not yet
  // read.
  CachedPolicy& cached = policies_[*found];
  const bool same = cached.device == static_cast<uint64_t>(st.st_dev) &&
                    cached.inode == static_cast<uint64_t>(st.st_ino) &&
                    cached.size == static_cast<uint64_t>(st.st_size) && cached.mtime_sec == st.st_mtim.tv_sec &&
                    cached.mtime_nsec == st.st_mtim.tv_nsec && (cached.policy || !cached.problem.empty());
  if (!same) {
    // The identity comes from the stat made before the read, so a write between the two differs
    // from it at the next call and causes another read.
    cached.device = static_cast<uint64_t>(st.st_dev);
    cached.inode = static_cast<uint64_t>(st.st_ino);
    cached.size = static_cast<uint64_t>(st.st_size);
    cached.mtime_sec = st.st_mtim.tv_sec;
    cached.mtime_nsec = st.st_mtim.tv_nsec;
    Result<gate::Policy> loaded = gate::load_policy(*found, *found);
    cached.policy.reset();
    cached.problem.clear();
    if (loaded.ok()) {
      cached.policy = std::move(loaded).value();
    } else {
      cached.problem = loaded.error();
    }
  }
  // A failure is cached too: the broken file is reported on each call but not parsed again until
  // it changes. The two outputs are written only here, so the caller must clear them beforehand.
  if (!cached.problem.empty()) {
    file = *found;
    problem = cached.problem;
    return nullptr;
  }
  return &*cached.policy;
}

}  // namespace tessaron::lsp
