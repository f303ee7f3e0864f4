#include "gate/source_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "common/os_error.h"
#include "gate/input_file.h"
#include "select/path_text.h"

namespace tessaron::gate {
namespace {

// Directories and names looked at to place one path text, past which the
// text is taken as shared (a tree built to make the search long).
constexpr size_t kMaxCandidates = 4096;

std::string working_directory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// `path` relative to the working directory `cwd`, its "." and empty
// components dropped; nothing when it is absolute and not below `cwd`, or
// when its ".." components climb above where it starts.
std::optional<std::string> relative_below(std::string_view path, std::string_view cwd) {
  if (path.starts_with('/')) {
    if (cwd == "/") {
      path.remove_prefix(1);
    } else if (!cwd.starts_with('/') || !path.starts_with(cwd) || path.size() <= cwd.size() ||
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

SourceFiles::SourceFiles() : cwd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), cwd_path_(working_directory()) {}

int SourceFiles::open_beneath(const std::string& relative, int flags) {
  ++lookups_;
  if (cwd_.get() < 0) {
    errno = ENOENT;
    return -1;
  }
  if (have_openat2_) {
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, cwd_.get(), relative.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    have_openat2_ = false;
  }
  // Without openat2: no link is followed at all, and ".." is refused
  // (relative_below has kept it from climbing out lexically).
  int dir = ::dup(cwd_.get());
  if (dir < 0) return -1;
  size_t i = 0;
  for (;;) {
    size_t slash = relative.find('/', i);
    std::string part = relative.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
    if (part == "..") {
      ::close(dir);
      errno = EXDEV;
      return -1;
    }
    bool last = slash == std::string::npos;
    int next = ::openat(dir, part.c_str(), last ? flags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int saved = errno;
    ::close(dir);
    errno = saved;
    if (next < 0 || last) return next;
    dir = next;
    i = slash + 1;
  }
}

const std::vector<std::pair<std::string, std::string>>& SourceFiles::unusual_entries(const std::string& dir) {
  auto [it, fresh] = listed_.try_emplace(dir);
  if (!fresh) return it->second;
  int fd = open_beneath(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return it->second;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return it->second;
  }
  while (const dirent* e = ::readdir(listing)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string text = path_text(name);
    if (text != name) it->second.emplace_back(std::string(name), std::move(text));
  }
  ::closedir(listing);
  return it->second;
}

Result<std::string> SourceFiles::locate(const std::string& path) {
  std::optional<std::string> relative = relative_below(path, cwd_path_);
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
        int fd = open_beneath(real, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        ::close(fd);
        for (const std::string& f : found) {
          if (f == real) return;
        }
        found.push_back(std::move(real));
      } else {
        // The folders of a report's files are mostly the same few: each
        // is looked up once.
        if (!known_dirs_.count(real)) {
          int fd = open_beneath(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
          if (fd < 0) return;
          ::close(fd);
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
  // Without O_NONBLOCK, opening a FIFO that no one writes to would wait
  // for a writer forever. The checker never follows a link to a file it
  // scans, so neither does the gate.
  int fd = open_beneath(*real, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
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
  int fd = open_beneath(*real, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace tessaron::gate
