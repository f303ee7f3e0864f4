#include "platform/file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/windows/wide.h"

namespace tessaron::platform {

FileHandle open_read(Place at, OpenFor purpose) {
  (void)purpose;  // a final link is followed here; the walk has told links apart
  const std::wstring path = system_path(at.path);
  return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long long read_some(FileHandle file, char* out, size_t size) {
  const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return ::_read(file, out, count);
}

long long write_some(FileHandle file, const char* data, size_t size) {
  const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return ::_write(file, data, count);
}

void close_file(FileHandle file) { ::_close(file); }

bool file_status(FileHandle file, FileStatus& status) {
  struct _stat64 st;
  if (::_fstat64(file, &st) != 0) return false;
  status.size = static_cast<uint64_t>(st.st_size);
  const int type = st.st_mode & _S_IFMT;
  status.kind = type == _S_IFREG   ? FileKind::kRegular
                : type == _S_IFDIR ? FileKind::kDirectory
                : type == _S_IFIFO ? FileKind::kFifo
                                   : FileKind::kOther;
  return true;
}

bool is_terminal(FileHandle file) { return ::_isatty(file) != 0; }

// The C runtime cannot tell holes: files are read whole.
int64_t seek_data(FileHandle file, uint64_t offset) {
  (void)file;
  (void)offset;
  errno = EINVAL;
  return -1;
}

int64_t seek_hole(FileHandle file, uint64_t offset) { return seek_data(file, offset); }

bool seek_to(FileHandle file, uint64_t offset) {
  return ::_lseeki64(file, static_cast<long long>(offset), SEEK_SET) >= 0;
}

}  // namespace tessaron::platform
