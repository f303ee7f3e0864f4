#include "gate/input_file.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "common/os_error.h"
#include "common/owned_fd.h"
#include "common/utf8.h"
#include "platform/file.h"

namespace tessaron::gate {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr size_t kChunk = 64 * 1024;

std::string size_text(uint64_t bytes) {
  if (bytes % kMiB == 0 && bytes > 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Reads `fd` to its end into `out`, never keeping more than `max_bytes`;
// `expected` (the size a regular file had when it was opened, else 0) is
// reserved up front. Sets `over` when the data goes past the cap.
Status read_bounded(int fd, uint64_t max_bytes, uint64_t expected, std::string& out, bool& over) {
  over = false;
  try {
    out.resize(static_cast<size_t>(std::min<uint64_t>(max_bytes, std::max<uint64_t>(expected + 1, kChunk))));
    size_t used = 0;
    for (;;) {
      if (used == out.size()) {
        if (used == max_bytes) {
          // Full: one byte more, read aside, tells whether there is more.
          char extra;
          long long n = platform::read_some(fd, &extra, 1);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) return Error{os_error_text(errno)};
          over = n > 0;
          break;
        }
        out.resize(static_cast<size_t>(std::min<uint64_t>(max_bytes, uint64_t{out.size()} * 2)));
      }
      long long n = platform::read_some(fd, out.data() + used, out.size() - used);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error{os_error_text(errno)};
      }
      if (n == 0) break;
      used += static_cast<size_t>(n);
    }
    out.resize(used);
  } catch (const std::bad_alloc&) {
    out = std::string();
    return Error{os_error_text(ENOMEM)};
  } catch (const std::length_error&) {
    out = std::string();
    return Error{os_error_text(ENOMEM)};
  }
  return Ok{};
}

}  // namespace

Result<std::string> read_input_file(const std::string& path, uint64_t max_bytes, FinalLink link) {
  // Without O_NONBLOCK, opening a FIFO that no one writes to would wait
  // for a writer forever.
  const platform::OpenFor purpose =
      link == FinalLink::kRefuse ? platform::OpenFor::kInputNoLink : platform::OpenFor::kInput;
  OwnedFd fd(platform::open_read({platform::kNoDir, path.c_str(), path.c_str()}, purpose));
  if (fd.get() < 0) return Error{os_error_text(errno)};
  platform::FileStatus st;
  if (!platform::file_status(fd.get(), st)) return Error{os_error_text(errno)};
  if (st.kind == platform::FileKind::kDirectory) return Error{os_error_text(EISDIR)};
  if (st.kind != platform::FileKind::kRegular) return Error{"not a regular file"};
  const uint64_t size = st.size;
  if (size > max_bytes) return Error{"file larger than " + size_text(max_bytes)};
  std::string text;
  bool over = false;
  Status read = read_bounded(fd.get(), max_bytes, size, text, over);
  if (!read.ok()) return Error{read.error()};
  // A file that grew after it was opened.
  if (over) return Error{"file larger than " + size_text(max_bytes)};
  if (!is_valid_utf8(text)) return Error{"stream did not contain valid UTF-8"};
  return text;
}

Result<std::string> read_standard_input(uint64_t max_bytes) {
  platform::FileStatus st;
  if (!platform::file_status(platform::kStdin, st)) return Error{os_error_text(errno)};
  const bool regular = st.kind == platform::FileKind::kRegular;
  // A pipe, a socket or a terminal is read up to the cap; a regular file is
  // judged by its size first; a device such as /dev/zero is refused.
  if (regular && st.size > max_bytes) {
    return Error{"input larger than " + size_text(max_bytes)};
  }
  if (!regular && st.kind != platform::FileKind::kFifo && st.kind != platform::FileKind::kSocket &&
      !platform::is_terminal(platform::kStdin)) {
    return Error{"not a regular file, a pipe or a terminal"};
  }
  std::string text;
  bool over = false;
  Status read = read_bounded(platform::kStdin, max_bytes, 0, text, over);
  if (!read.ok()) return Error{read.error()};
  if (over) return Error{"input larger than " + size_text(max_bytes)};
  if (!is_valid_utf8(text)) return Error{"stream did not contain valid UTF-8"};
  return text;
}

}  // namespace tessaron::gate
