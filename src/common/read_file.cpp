#include "common/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "common/os_error.h"
#include "common/utf8.h"

namespace tessaron {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;  // owns the descriptor
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr size_t kUnknownSizeChunk = 64 * 1024;

// Reads everything from `fd` into `buffer` and returns the number of bytes,
// or the system's cause.
Result<size_t> read_all(int fd, std::string& buffer) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Error{os_error_text(errno)};
  // A regular file is read in a single call: its size is known, and reading
  // stops once that many bytes have arrived (a file that grows meanwhile is
  // taken as it was when it was opened; one that shrinks ends at its end).
  // Anything whose size the system does not tell (a pipe, /proc) grows the
  // buffer until the end of the data.
  const size_t expected =
      S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  try {
    size_t want = expected > 0 ? expected : kUnknownSizeChunk;
    if (buffer.size() < want) buffer.resize(want);
    size_t used = 0;
    while (expected == 0 || used < expected) {
      if (used == buffer.size()) buffer.resize(buffer.size() * 2);
      size_t room = buffer.size() - used;
      if (expected > 0 && room > expected - used) room = expected - used;
      ssize_t n = ::read(fd, buffer.data() + used, room);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error{os_error_text(errno)};
      }
      if (n == 0) break;
      used += static_cast<size_t>(n);
    }
    return used;
  } catch (const std::bad_alloc&) {
    return Error{os_error_text(ENOMEM)};
  } catch (const std::length_error&) {
    return Error{os_error_text(ENOMEM)};
  }
}

Result<std::string_view> read_text_at(int dir_fd, const char* path, int flags,
                                      std::string& buffer) {
  Fd fd(::openat(dir_fd, path, O_RDONLY | O_CLOEXEC | flags));
  if (fd.get() < 0) return Error{os_error_text(errno)};
  auto used = read_all(fd.get(), buffer);
  if (!used) return Error{std::move(used).take_error()};
  std::string_view text(buffer.data(), *used);
  if (!is_valid_utf8(text)) return Error{"stream did not contain valid UTF-8"};
  return text;
}

}  // namespace

Result<std::string_view> read_text_file(const char* path, std::string& buffer) {
  return read_text_at(AT_FDCWD, path, 0, buffer);
}

Result<std::string_view> read_listed_file(int dir_fd, const char* path, std::string& buffer) {
  return read_text_at(dir_fd, path, O_NOFOLLOW | O_NONBLOCK, buffer);
}

}  // namespace tessaron
