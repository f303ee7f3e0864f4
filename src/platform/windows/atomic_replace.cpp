#include "platform/atomic_replace.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "common/os_error.h"
#include "common/write_all.h"
#include "platform/windows/wide.h"

namespace tessaron::platform {
namespace {

// Where a write to `path` must land: `path`, or the file a symbolic link
// there leads to. Anything there but a regular file is refused.
Status resolve_target(const std::string& path, std::string& target) {
  target = path;
  const std::wstring wide = system_path(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return Ok{};
    return Error{os_error_text(errno_from_win32(code))};
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Error{os_error_text(EISDIR)};
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return Error{"not a regular file"};
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return Ok{};
  HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // A dangling link: the file it names is created.
    if (code != ERROR_FILE_NOT_FOUND) return Error{os_error_text(errno_from_win32(code))};
    return Ok{};
  }
  std::wstring out(32768, L'\0');
  const DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool is_dir = ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  ::CloseHandle(h);
  if (is_dir) return Error{os_error_text(EISDIR)};
  if (n == 0 || n >= out.size()) return Error{os_error_text(errno_from_win32(::GetLastError()))};
  out.resize(n);
  target = to_utf8(out);
  return Ok{};
}

// Six characters for a temporary name, different from call to call and
// from process to process.
std::string unique_suffix(unsigned attempt) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  uint64_t x = static_cast<uint64_t>(now.QuadPart) ^ (uint64_t{::GetCurrentProcessId()} << 32) ^ attempt;
  std::string out;
  for (int i = 0; i < 6; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    out.push_back(kChars[(x >> 33) % 62]);
  }
  return out;
}

// Console events that come while a temporary file exists (Ctrl-C,
// Ctrl-Break, the console closing) wait, on the thread the system runs
// handlers on, until it is renamed or removed; then the default handler
// ends the process as it would have. A handler takes no argument, so the
// lock it waits on is this one object, shared by every replace.
SRWLOCK replacing = SRWLOCK_INIT;

BOOL WINAPI wait_for_replace(DWORD event) {
  (void)event;
  // Kept: no further replace starts before the process ends.
  ::AcquireSRWLockShared(&replacing);
  return FALSE;  // on to the default handler
}

class HeldConsoleEvents {
 public:
  HeldConsoleEvents() {
    ::AcquireSRWLockExclusive(&replacing);
    ::SetConsoleCtrlHandler(wait_for_replace, TRUE);
  }
  HeldConsoleEvents(const HeldConsoleEvents&) = delete;  // releases the lock once
  HeldConsoleEvents& operator=(const HeldConsoleEvents&) = delete;
  ~HeldConsoleEvents() {
    // A handler already waiting goes on once the lock is free.
    ::ReleaseSRWLockExclusive(&replacing);
    ::SetConsoleCtrlHandler(wait_for_replace, FALSE);
  }
};

}  // namespace

Status replace_file_atomically(const std::string& path, std::string_view content) {
  std::string target;
  Status resolved = resolve_target(path, target);
  if (!resolved.ok()) return resolved;
  HeldConsoleEvents held;
  std::wstring temp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = system_path(target + ".tmp-" + unique_suffix(attempt));
    fd = ::_wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno != EEXIST) return Error{os_error_text(errno)};
  }
  if (fd < 0) return Error{os_error_text(EEXIST)};
  Status done = write_all(fd, content);
  if (done.ok() && ::_commit(fd) != 0) done = Error{os_error_text(errno)};
  if (::_close(fd) != 0 && done.ok()) done = Error{os_error_text(errno)};
  if (done.ok() &&
      !::MoveFileExW(temp.c_str(), system_path(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    done = Error{os_error_text(errno_from_win32(::GetLastError()))};
  }
  if (!done.ok()) ::_wunlink(temp.c_str());
  return done;
}

}  // namespace tessaron::platform
