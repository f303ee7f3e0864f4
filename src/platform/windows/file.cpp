/*
 * Reads, writes and inspects files on Windows through C runtime descriptors. open_read opens with
 * CreateFileW, for its sharing modes and link handling, and then wraps the handle in a descriptor
 * that the other functions take. Failures are left in errno, translated from the Win32 code where
 * the system is called directly.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/windows/wide.h"

namespace tessaron::platform {

FileHandle open_read(Place at, OpenFor purpose) {
  const std::wstring path = system_path(at.path);
  const bool no_link = purpose == OpenFor::kListed || purpose == OpenFor::kInputNoLink;
  // A folder is refused here (no backup semantics), as the C runtime's own
  // open does: "Permission denied".
  HANDLE h =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | (no_link ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = errno_from_win32(::GetLastError());
    return kNoFile;
  }
  // The open above stopped at the reparse point itself instead of following it, so its tag can be
  // read from the handle. Only symbolic links and junctions are refused.
  if (no_link) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
      ::CloseHandle(h);
      errno = ELOOP;  // as O_NOFOLLOW says it
      return kNoFile;
    }
  }
  // Binary: no CR LF turned into LF, no end at a Ctrl-Z byte.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  // On success the descriptor owns the handle and _close ends both; on failure the handle is still
  // ours to close.
  if (fd < 0) ::CloseHandle(h);
  return fd;
}

long long read_some(FileHandle file, char* out, size_t size) {
  // _read takes an unsigned count but returns an int. A request for 3 GiB is cut to 2147483647
  // bytes, so callers must go by the returned count.
  const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return ::_read(file, out, count);
}

long long write_some(FileHandle file, const char* data, size_t size) {
  // Cut as in read_some: a large write may need several calls.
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

// Fails with EINVAL just as seek_data does, so neither reports a hole.
int64_t seek_hole(FileHandle file, uint64_t offset) { return seek_data(file, offset); }

bool seek_to(FileHandle file, uint64_t offset) {
  return ::_lseeki64(file, static_cast<long long>(offset), SEEK_SET) >= 0;
}

}  // namespace tessaron::platform
