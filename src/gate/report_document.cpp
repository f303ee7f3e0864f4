#include "gate/report_document.h"

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "common/os_error.h"
#include "common/owned_fd.h"
#include "common/utf8.h"
#include "common/write_all.h"
#include "gate/input_file.h"
#include "platform/file.h"

namespace tessaron::gate {
namespace {

constexpr size_t kChunk = size_t{1} << 20;
// Held in memory up to this; a larger report goes to the temporary file.
constexpr size_t kHeldBytes = size_t{64} << 20;
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

// Checks UTF-8 across chunks: each chunk is checked up to its last whole
// character, the rest carried into the next.
class Utf8Stream {
 public:
  bool add(std::string_view bytes) {
    carry_.append(bytes);
    size_t cut = carry_.size();
    // Back over an unfinished character at the end (at most three bytes).
    for (size_t back = 1; back <= 3 && back <= carry_.size(); ++back) {
      unsigned char b = static_cast<unsigned char>(carry_[carry_.size() - back]);
      if ((b & 0xC0) == 0x80) continue;
      size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (need > back) cut = carry_.size() - back;
      break;
    }
    bool ok = is_valid_utf8(std::string_view(carry_).substr(0, cut));
    carry_.erase(0, cut);
    return ok;
  }
  bool finish() const { return carry_.empty() || is_valid_utf8(carry_); }

 private:
  std::string carry_;
};

// The first byte of `text` that is not JSON white space; 0 when none.
char first_token_byte(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
  }
  return 0;
}

}  // namespace

ReportDocument::ReportDocument(ReportDocument&& other) noexcept
    : held_(std::move(other.held_)),
      map_(std::exchange(other.map_, nullptr)),
      map_size_(std::exchange(other.map_size_, 0)) {}

ReportDocument& ReportDocument::operator=(ReportDocument&& other) noexcept {
  if (this != &other) {
    if (map_ != nullptr) platform::unmap(map_, map_size_);
    held_ = std::move(other.held_);
    map_ = std::exchange(other.map_, nullptr);
    map_size_ = std::exchange(other.map_size_, 0);
  }
  return *this;
}

ReportDocument::~ReportDocument() {
  if (map_ != nullptr) platform::unmap(map_, map_size_);
}

std::string_view ReportDocument::text() const {
  if (map_ != nullptr) return std::string_view(static_cast<const char*>(map_), map_size_);
  return held_;
}

Result<ReportDocument> read_report_document(const std::string& path) {
  platform::FileHandle fd = platform::kStdin;
  std::optional<OwnedFd> owned;
  platform::FileStatus st;
  if (path == "-") {
    if (!platform::file_status(fd, st)) return Error{os_error_text(errno)};
    if (st.kind != platform::FileKind::kRegular && st.kind != platform::FileKind::kFifo &&
        st.kind != platform::FileKind::kSocket && !platform::is_terminal(fd)) {
      return Error{"not a regular file, a pipe or a terminal"};
    }
  } else {
    // Opened without blocking: a FIFO that no one writes to would wait for
    // a writer forever.
    fd = platform::open_read({platform::kNoDir, path.c_str(), path.c_str()}, platform::OpenFor::kInput);
    if (fd < 0) return Error{os_error_text(errno)};
    owned.emplace(fd);
    if (!platform::file_status(fd, st)) return Error{os_error_text(errno)};
    if (st.kind == platform::FileKind::kDirectory) return Error{os_error_text(EISDIR)};
    if (st.kind != platform::FileKind::kRegular) return Error{"not a regular file"};
  }

  ReportDocument doc;
  std::vector<char> chunk(kChunk);
  platform::FileHandle spool = platform::kNoFile;
  std::optional<OwnedFd> spool_owner;
  bool drain = false;  // past the cap with what cannot be a report: only checked
  Utf8Stream utf8;
  bool utf8_ok = true;
  uint64_t spooled = 0;
  for (;;) {
    long long n = platform::read_some(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{os_error_text(errno)};
    if (n == 0) break;
    std::string_view bytes(chunk.data(), static_cast<size_t>(n));
    if (spool < 0 && !drain) {
      if (doc.held_.size() + bytes.size() <= kHeldBytes) {
        doc.held_.append(bytes);
        continue;
      }
      utf8_ok = utf8.add(doc.held_);
      if (first_token_byte(doc.held_) != '{') {
        // Not an object: the error is found in what is held; the rest is
        // read only to tell whether it is UTF-8, as for any input.
        drain = true;
      } else {
        spool = platform::open_temporary_file();
        if (spool < 0) return Error{os_error_text(errno)};
        spool_owner.emplace(spool);
        if (Status s = write_all(spool, doc.held_); !s.ok()) return Error{s.error()};
        spooled = doc.held_.size();
        std::string().swap(doc.held_);
      }
    }
    utf8_ok = utf8.add(bytes) && utf8_ok;
    if (spool >= 0) {
      if (Status s = write_all(spool, bytes); !s.ok()) return Error{s.error()};
      spooled += bytes.size();
    }
  }
  if (spool < 0 && !drain) {
    if (!is_valid_utf8(doc.held_)) return Error{std::string(kNotUtf8)};
    return doc;
  }
  if (!utf8_ok || !utf8.finish()) return Error{std::string(kNotUtf8)};
  if (drain) return doc;
  // Read once, front to back: the pages read may go.
  const void* map = platform::map_for_reading(spool, static_cast<size_t>(spooled));
  if (map == nullptr) return Error{os_error_text(errno)};
  doc.map_ = map;
  doc.map_size_ = static_cast<size_t>(spooled);
  return doc;
}

}  // namespace tessaron::gate
