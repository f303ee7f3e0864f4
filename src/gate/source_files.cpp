#include "gate/source_files.h"

#include <cerrno>

#include "common/os_error.h"
#include "common/owned_fd.h"
#include "gate/input_file.h"
#include "platform/paths.h"
#include "select/path_text.h"

namespace tessaron::gate {
namespace {

// Directories and names looked at to place one path text, past which the
// text is taken as shared (a tree built to make the search long).
constexpr size_t kMaxCandidates = 4096;

// `path` relative to the working directory `cwd`, its "." and empty
// components dropped; nothing when it is absolute and not below `cwd`, or
// when its ".." components climb above where it starts.
std::optional<std::string> relative_below(std::string_view path, std::string_view cwd) {
  if (platform::is_absolute_path(path)) {
    if (cwd == "/") {
      path.remove_prefix(1);
    } else if (!platform::is_absolute_path(cwd) || !path.starts_with(cwd) || path.size() <= cwd.size() ||
               path[cwd.size()] != '/') {
      return std::nullopt;
    } else {
      path.remove_prefix(cwd.size() + 1);
    }
  }
  std::string out;
  long depth = 0;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(i, slash - i);
    i = slash + 1;
    if (part.empty() || part == ".") continue;
    depth += part == ".." ? -1 : 1;
    if (depth < 0) return std::nullopt;
    if (!out.empty()) out += '/';
    out.append(part);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

SourceFiles::SourceFiles() : cwd_(platform::open_working_folder()) {}

SourceFiles::~SourceFiles() {
  if (cwd_.dir != platform::kNoDir) platform::close_dir(cwd_.dir);
}

const std::vector<std::pair<std::string, std::string>>& SourceFiles::unusual_entries(const std::string& dir) {
  auto [it, fresh] = listed_.try_emplace(dir);
  if (!fresh) return it->second;
  ++lookups_;
  platform::DirEntries listing;
  std::vector<char> scratch;
  if (!platform::list_beneath(cwd_, dir.empty() ? "." : dir, listing, scratch)) return it->second;
  for (const platform::DirEntries::Entry& e : listing.entries) {
    std::string_view name = listing.names.data() + e.name;
    std::string text = path_text(name);
    if (text != name) it->second.emplace_back(std::string(name), std::move(text));
  }
  return it->second;
}

Result<std::string> SourceFiles::locate(const std::string& path) {
  std::optional<std::string> relative = relative_below(path, cwd_.path);
  if (!relative) return Error{std::string(kOutsideWorkingDirectory)};
  // Every file whose path text is `relative`, found directory by directory
  // on an explicit stack: at each, the component as written, and each
  // entry whose own text (a backslash read as "/", bad bytes as U+FFFD)
  // begins what is left.
  struct Step {
    std::string dir;  // a real path below the working directory; "" for it
    size_t rest = 0;  // where in `relative` what is left begins
  };
  std::vector<Step> stack{{std::string(), 0}};
  std::vector<std::string> found;
  size_t looked = 0;
  const std::string& text = *relative;
  while (!stack.empty() && found.size() < 2) {
    Step step = std::move(stack.back());
    stack.pop_back();
    std::string_view rest = std::string_view(text).substr(step.rest);
    auto consider = [&](std::string_view name, size_t consumed) {
      std::string real = step.dir.empty() ? std::string(name) : step.dir + "/" + std::string(name);
      if (consumed == rest.size()) {
        ++lookups_;
        if (!platform::look_up_beneath(cwd_, real, false, nullptr)) return;
        for (const std::string& f : found) {
          if (f == real) return;
        }
        found.push_back(std::move(real));
      } else {
        // The folders of a report's files are mostly the same few: each
        // is looked up once.
        if (!known_dirs_.count(real)) {
          ++lookups_;
          if (!platform::look_up_beneath(cwd_, real, true, nullptr)) return;
          known_dirs_.insert(real);
        }
        stack.push_back({std::move(real), step.rest + consumed + 1});
      }
    };
    size_t slash = rest.find('/');
    std::string_view plain = rest.substr(0, slash);
    consider(plain, plain.size());
    for (const auto& [name, name_text] : unusual_entries(step.dir)) {
      if (++looked > kMaxCandidates) return Error{std::string(kSharedPathText)};
      if (rest.starts_with(name_text) && (rest.size() == name_text.size() || rest[name_text.size()] == '/')) {
        consider(name, name_text.size());
      }
    }
    if (++looked > kMaxCandidates) return Error{std::string(kSharedPathText)};
  }
  if (found.size() > 1) return Error{std::string(kSharedPathText)};
  // None found: the path as written, so that the error is the system's.
  return found.empty() ? text : found.front();
}

Result<std::string> SourceFiles::read(const std::string& path, uint64_t max_bytes) {
  Result<std::string> real = locate(path);
  if (!real) return Error{real.error()};
  // Opened without blocking: a FIFO that no one writes to would wait for a
  // writer forever. The checker never follows a link to a file it scans,
  // so neither does the gate.
  ++lookups_;
  platform::FileHandle fd = platform::open_beneath_to_read(cwd_, *real);
  if (fd < 0) {
    if (errno == EXDEV) return Error{std::string(kOutsideWorkingDirectory)};
    return Error{os_error_text(errno)};
  }
  OwnedFd owned(fd);
  return read_open_file(fd, max_bytes);
}

std::optional<FileIdentity> SourceFiles::identify(const std::string& path) {
  Result<std::string> real = locate(path);
  if (!real) return std::nullopt;
  ++lookups_;
  FileIdentity id;
  if (!platform::look_up_beneath(cwd_, *real, false, &id)) return std::nullopt;
  return id;
}

}  // namespace tessaron::gate
