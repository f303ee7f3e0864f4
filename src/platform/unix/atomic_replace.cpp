#include "platform/atomic_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>  // mkostemp
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/os_error.h"
#include "common/write_all.h"

namespace tessaron::platform {
namespace {

// Symbolic links followed before giving up, as the system does.
constexpr int kMaxLinks = 40;

// Where a write to `path` must land: `path` itself, or the file its chain
// of symbolic links ends at. `mode` is the permissions of the file there,
// or 0666 less the umask for a new one. Anything there but a regular file
// is refused.
Status resolve_target(const std::string& path, std::string& target, mode_t& mode) {
  target = path;
  for (int links = 0;; ++links) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno != ENOENT) return Error{os_error_text(errno)};
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
      return Ok{};
    }
    if (S_ISREG(st.st_mode)) {
      mode = st.st_mode & 07777;
      return Ok{};
    }
    if (S_ISDIR(st.st_mode)) return Error{os_error_text(EISDIR)};
    if (!S_ISLNK(st.st_mode)) return Error{"not a regular file"};
    if (links == kMaxLinks) return Error{os_error_text(ELOOP)};
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return Error{os_error_text(errno)};
    if (static_cast<size_t>(n) == link.size()) return Error{os_error_text(ENAMETOOLONG)};
    link.resize(static_cast<size_t>(n));
    // A relative link is read from the folder that holds it.
    size_t slash = target.rfind('/');
    if (link.empty() || link.front() == '/' || slash == std::string::npos) {
      target = link;
    } else {
      target = target.substr(0, slash + 1) + link;
    }
  }
}

// Holds back interrupts, terminations and hang-ups while it lives: one
// that comes meanwhile is delivered, and takes its course, once the
// temporary file is gone (renamed or removed).
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    active_ = ::sigprocmask(SIG_BLOCK, &held, &previous_) == 0;
  }
  HeldSignals(const HeldSignals&) = delete;  // restores the mask once
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals() {
    if (active_) ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t previous_;
  bool active_ = false;
};

}  // namespace

Status replace_file_atomically(const std::string& path, std::string_view content) {
  std::string target;
  mode_t mode = 0;
  Status resolved = resolve_target(path, target, mode);
  if (!resolved.ok()) return resolved;
  // The temporary file sits beside the target, so that the rename stays
  // within one file system and a symbolic link keeps pointing at the file.
  std::string temp = target + ".tmp-XXXXXX";
  HeldSignals held;
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Error{os_error_text(errno)};

  // The first failure is kept; whatever failed, the descriptor is closed and
  // the temporary file removed.
  Status done = write_all(fd, content);
  if (done.ok() && ::fchmod(fd, mode) != 0) done = Error{os_error_text(errno)};
  if (done.ok() && ::fsync(fd) != 0) done = Error{os_error_text(errno)};
  if (::close(fd) != 0 && done.ok()) done = Error{os_error_text(errno)};
  if (done.ok() && ::rename(temp.c_str(), target.c_str()) != 0) done = Error{os_error_text(errno)};
  if (!done.ok()) ::unlink(temp.c_str());
  return done;
}

}  // namespace tessaron::platform
