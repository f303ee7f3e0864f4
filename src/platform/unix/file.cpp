/*
 * Passes reads, writes, seeks and status requests to the POSIX calls on a bare descriptor, leaving
 * errno as they set it. Nothing is kept between calls except the descriptor's own file position,
 * which reads, writes and all the seeks share. A descriptor from open_read belongs to the caller
 * until close_file.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessaron::platform {

FileHandle open_read(Place at, OpenFor purpose) {
  int flags = O_RDONLY | O_CLOEXEC;
  switch (purpose) {
    case OpenFor::kRead: break;
    case OpenFor::kListed: flags |= O_NOFOLLOW | O_NONBLOCK; break;
    case OpenFor::kInput: flags |= O_NONBLOCK | O_NOCTTY; break;
    case OpenFor::kInputNoLink: flags |= O_NONBLOCK | O_NOCTTY | O_NOFOLLOW; break;
  }
  return ::openat(at.dir == kNoDir ? AT_FDCWD : at.dir, at.name, flags);
}

// A count below `size` is not yet the end, and an interrupted read comes back as -1 with EINTR, so
// retrying is up to the caller.
long long read_some(FileHandle file, char* out, size_t size) { return ::read(file, out, size); }

long long write_some(FileHandle file, const char* data, size_t size) { return ::write(file, data, size); }

void close_file(FileHandle file) { ::close(file); }

// `status` is written only once fstat has succeeded.
bool file_status(FileHandle file, FileStatus& status) {
  struct stat st;
  if (::fstat(file, &st) != 0) return false;
  status.size = static_cast<uint64_t>(st.st_size);
  if (S_ISREG(st.st_mode)) {
    status.kind = FileKind::kRegular;
  } else if (S_ISDIR(st.st_mode)) {
    status.kind = FileKind::kDirectory;
  } else if (S_ISFIFO(st.st_mode)) {
    status.kind = FileKind::kFifo;
  } else if (S_ISSOCK(st.st_mode)) {
    status.kind = FileKind::kSocket;
  } else {
    status.kind = FileKind::kOther;
  }
  return true;
}

bool is_terminal(FileHandle file) { return ::isatty(file) != 0; }

namespace {

// SEEK_DATA and SEEK_HOLE where the system has them; -1 for "cannot tell"
// (EINVAL) where it does not.
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
constexpr int kSeekData = SEEK_DATA, kSeekHole = SEEK_HOLE;
#else
constexpr int kSeekData = -1, kSeekHole = -1;
#endif

// A successful search also moves the file position to the offset it returns. With data in bytes 0
// to 4095 and a hole after, seek_hole from 0 gives 4096, and a read would then start there.
int64_t seek_to_next(FileHandle file, uint64_t offset, int whence) {
  if (whence < 0) {
    errno = EINVAL;
    return -1;
  }
  return ::lseek(file, static_cast<off_t>(offset), whence);
}

}  // namespace

int64_t seek_data(FileHandle file, uint64_t offset) { return seek_to_next(file, offset, kSeekData); }

int64_t seek_hole(FileHandle file, uint64_t offset) { return seek_to_next(file, offset, kSeekHole); }

bool seek_to(FileHandle file, uint64_t offset) { return ::lseek(file, static_cast<off_t>(offset), SEEK_SET) >= 0; }

}  // namespace tessaron::platform
