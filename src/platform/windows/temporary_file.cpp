// Scratch files and their mappings on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/file.h"
#include "platform/windows/wide.h"

namespace tessaron::platform {

// Makes a new file under a generated name in the system's temporary folder and returns a
// descriptor for it. There is no name to clean up: closing the descriptor deletes the file.
FileHandle open_temporary_file() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  const DWORD n = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  if (n == 0 || n >= folder.size()) {
    errno = errno_from_win32(::GetLastError());
    return kNoFile;
  }
  folder.resize(n);
  if (folder.back() != L'\\') folder.push_back(L'\\');
  // A name already taken leads to another try with a new counter value and attempt number; any
  // other error ends the search at once.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    const uint64_t x = (static_cast<uint64_t>(now.QuadPart) * 6364136223846793005ULL) ^
                       (uint64_t{::GetCurrentProcessId()} << 20) ^ attempt;
    wchar_t suffix[17];
    // Hex digits, the lowest first: an x of 0x1a starts the suffix with "a1".
    for (int i = 0; i < 16; ++i) suffix[i] = L"0123456789abcdef"[(x >> (4 * i)) & 15];
    suffix[16] = L'\0';
    const std::wstring path = folder + L"tessaron-gate-" + suffix;
    // Shared with no other opener, and gone once closed.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      errno = errno_from_win32(code);
      return kNoFile;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    // Closing the handle also deletes the file, as no descriptor took it over.
    if (fd < 0) ::CloseHandle(h);
    return fd;
  }
  errno = EEXIST;
  return kNoFile;
}

// Maps the first size bytes read-only; the caller ends the view with unmap.
const void* map_for_reading(FileHandle file, size_t size) {
  HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return nullptr;
  }
  // A maximum size of 0 means the file's current size. An empty file cannot be mapped and gives
  // nullptr with errno set.
  HANDLE mapping = ::CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) {
    errno = errno_from_win32(::GetLastError());
    return nullptr;
  }
  // The view holds the mapping (and the file) for as long as it stays.
  void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  // Read before CloseHandle, which may overwrite it.
  const DWORD code = ::GetLastError();
  ::CloseHandle(mapping);
  if (view == nullptr) errno = errno_from_win32(code);
  return view;
}

void unmap(const void* data, size_t size) {
  (void)size;
  ::UnmapViewOfFile(data);
}

}  // namespace tessaron::platform
