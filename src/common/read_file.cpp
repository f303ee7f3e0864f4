#include "common/read_file.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "common/os_error.h"
#include "common/owned_fd.h"
#include "common/utf8.h"
#include "platform/file.h"

namespace tessaron {
namespace {

constexpr size_t kUnknownSizeChunk = 64 * 1024;
// The piece in which a file too large to keep is checked.
constexpr size_t kStreamChunk = 1024 * 1024;
constexpr uint64_t kMiB = 1024 * 1024;

// What to do with a file larger than the cap.
enum class OverCap { kFail, kCheckOnly };

std::string larger_than(uint64_t max_bytes) {
  if (max_bytes % kMiB == 0 && max_bytes > 0) {
    return "file larger than " + std::to_string(max_bytes / kMiB) + " MiB";
  }
  return "file larger than " + std::to_string(max_bytes) + " bytes";
}

// To read with check_rest up to the end, however far it is.
constexpr uint64_t kToTheEnd = UINT64_MAX;

// Reads `fd` from where it stands until `left` bytes have come or the data
// ends, feeding each piece to `stream`. Returns the system's cause, or the
// UTF-8 one as soon as a piece is found invalid.
Status check_rest(platform::FileHandle fd, std::string& buffer, Utf8Stream& stream, uint64_t left) {
  if (buffer.size() < kStreamChunk) buffer.resize(kStreamChunk);
  while (left > 0) {
    const size_t room = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
    long long n = platform::read_some(fd, buffer.data(), room);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    if (n == 0) break;
    if (!stream.feed({buffer.data(), static_cast<size_t>(n)})) return Error{kNotUtf8};
    left -= static_cast<uint64_t>(n);
  }
  return Ok{};
}

// Checks the first `size` bytes of the regular file `fd` for UTF-8. Holes of
// a sparse file read as zero bytes, which are valid: they are skipped
// rather than read (reading them would fill the page cache with zeros),
// and stand in the stream as one zero byte, so a sequence cut by a hole is
// still judged. Where the file system cannot tell holes, everything is
// read.
Status check_file(platform::FileHandle fd, std::string& buffer, uint64_t size) {
  Utf8Stream stream;
  uint64_t at = 0;
  while (at < size) {
    const int64_t data = platform::seek_data(fd, at);
    if (data < 0 && errno == ENXIO) {  // nothing but a hole up to the end
      if (!stream.feed(std::string_view("\0", 1))) return Error{kNotUtf8};
      break;
    }
    if (data < 0) {  // holes unknown here: read what is left
      if (!platform::seek_to(fd, at)) return Error{os_error_text(errno)};
      Status checked = check_rest(fd, buffer, stream, size - at);
      if (!checked) return checked;
      break;
    }
    if (static_cast<uint64_t>(data) >= size) {
      if (!stream.feed(std::string_view("\0", 1))) return Error{kNotUtf8};
      break;
    }
    if (static_cast<uint64_t>(data) > at && !stream.feed(std::string_view("\0", 1))) {
      return Error{kNotUtf8};
    }
    const int64_t hole = platform::seek_hole(fd, static_cast<uint64_t>(data));
    if (hole < 0) return Error{os_error_text(errno)};
    const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(hole), size);
    if (!platform::seek_to(fd, static_cast<uint64_t>(data))) return Error{os_error_text(errno)};
    Status checked = check_rest(fd, buffer, stream, end - static_cast<uint64_t>(data));
    if (!checked) return checked;
    at = end;
  }
  if (!stream.finish()) return Error{kNotUtf8};
  return Ok{};
}

// Reads everything from `fd` into `buffer`, never more than `max_bytes` + 1
// bytes, and checks it for UTF-8. Past `max_bytes`, `over_cap` decides.
//
// Most files fit in the buffer as it is (it is reused from file to file and
// only grows), so a file costs one read that brings it whole and one that
// finds the end: its size is not asked for. Only a file that fills the
// buffer is looked at, once: a regular file larger than the cap is then
// checked without being kept (its holes skipped), and the buffer grows to
// the size the system tells, or geometrically where it tells none (a pipe,
// /proc), up to the cap.
Result<ListedSource> read_all(platform::FileHandle fd, std::string& buffer, uint64_t max_bytes, OverCap over_cap,
                              Utf8Check check) {
  const uint64_t limit = max_bytes + 1;
  size_t used = 0;
  bool size_asked = false;
  try {
    if (buffer.size() < kUnknownSizeChunk) {
      buffer.resize(static_cast<size_t>(std::min<uint64_t>(limit, kUnknownSizeChunk)));
    }
    while (used < limit) {
      if (used == buffer.size()) {
        uint64_t want = uint64_t{buffer.size()} * 2;
        if (!size_asked) {
          size_asked = true;
          platform::FileStatus st;
          if (!platform::file_status(fd, st)) return Error{os_error_text(errno)};
          const uint64_t size = st.size;
          const bool regular = st.kind == platform::FileKind::kRegular;
          if (regular && size > max_bytes) {
            if (over_cap == OverCap::kFail) return Error{larger_than(max_bytes)};
            Status checked = check_file(fd, buffer, size);
            if (!checked) return Error{checked.error()};
            return ListedSource{{}, true};
          }
          // One byte past the size, to find the end in the same read.
          if (regular && size >= used) want = std::max<uint64_t>(want, size + 1);
        }
        buffer.resize(static_cast<size_t>(std::min<uint64_t>(limit, want)));
      }
      const size_t room = static_cast<size_t>(std::min<uint64_t>(buffer.size() - used, limit - used));
      long long n = platform::read_some(fd, buffer.data() + used, room);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error{os_error_text(errno)};
      }
      if (n == 0) break;
      used += static_cast<size_t>(n);
    }
  } catch (const std::bad_alloc&) {
    return Error{os_error_text(ENOMEM)};
  } catch (const std::length_error&) {
    return Error{os_error_text(ENOMEM)};
  }
  if (used > max_bytes) {  // the size was not told, or the file grew
    if (over_cap == OverCap::kFail) return Error{larger_than(max_bytes)};
    Utf8Stream stream;
    if (!stream.feed({buffer.data(), used})) return Error{kNotUtf8};
    Status checked = check_rest(fd, buffer, stream, kToTheEnd);
    if (!checked) return Error{checked.error()};
    if (!stream.finish()) return Error{kNotUtf8};
    return ListedSource{{}, true};
  }
  std::string_view text(buffer.data(), used);
  if (check == Utf8Check::kHere && !is_valid_utf8(text)) return Error{kNotUtf8};
  return ListedSource{text, false};
}

Result<ListedSource> read_at(platform::Place at, platform::OpenFor purpose, std::string& buffer, uint64_t max_bytes,
                             OverCap over_cap, Utf8Check check = Utf8Check::kHere) {
  OwnedFd fd(platform::open_read(at, purpose));
  if (fd.get() < 0) return Error{os_error_text(errno)};
  return read_all(fd.get(), buffer, max_bytes, over_cap, check);
}

Result<std::string_view> text_of(Result<ListedSource> read) {
  if (!read) return Error{std::move(read).take_error()};
  return read->text;
}

// No cap beyond what memory allows.
constexpr uint64_t kNoCap = UINT64_MAX - 1;

}  // namespace

Result<std::string_view> read_text_file(const char* path, std::string& buffer) {
  return text_of(read_at({platform::kNoDir, path, path}, platform::OpenFor::kRead, buffer, kNoCap, OverCap::kFail));
}

Result<std::string_view> read_text_file(const char* path, std::string& buffer, uint64_t max_bytes) {
  return text_of(read_at({platform::kNoDir, path, path}, platform::OpenFor::kRead, buffer, max_bytes, OverCap::kFail));
}

Result<std::string_view> read_listed_file(platform::Place at, std::string& buffer) {
  return text_of(read_at(at, platform::OpenFor::kListed, buffer, kNoCap, OverCap::kFail));
}

Result<ListedSource> read_listed_source(platform::Place at, std::string& buffer, uint64_t max_bytes, Utf8Check check) {
  return read_at(at, platform::OpenFor::kListed, buffer, max_bytes, OverCap::kCheckOnly, check);
}

}  // namespace tessaron
