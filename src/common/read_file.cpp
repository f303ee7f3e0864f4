#include "common/read_file.h"

#include <cerrno>
#include <fcntl.h>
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

}  // namespace

Result<std::string_view> read_text_file(const char* path, std::string& buffer) {
  Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Error{os_error_text(errno)};
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Error{os_error_text(errno)};
  // A regular file is read in one call in the common case; anything whose
  // size the system does not know (a pipe, /proc) grows the buffer as needed.
  size_t capacity = S_ISREG(st.st_mode) && st.st_size > 0
                        ? static_cast<size_t>(st.st_size) + 1
                        : size_t{64 * 1024};
  if (buffer.size() < capacity) buffer.resize(capacity);
  size_t used = 0;
  for (;;) {
    if (used == buffer.size()) buffer.resize(buffer.size() * 2);
    ssize_t n = ::read(fd.get(), buffer.data() + used, buffer.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  std::string_view text(buffer.data(), used);
  if (!is_valid_utf8(text)) return Error{"stream did not contain valid UTF-8"};
  return text;
}

}  // namespace tessaron
