// Paths opened beneath a folder on Windows: walked one component at a time
// from the folder's path ("/" and "\" both separate), ".." going back a
// component, and any reparse point on the way (a symbolic link, a
// junction) refused as leading out (EXDEV), as is a name with a colon (a
// drive or a stream).
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/windows/wide.h"

namespace tessaron::platform {
namespace {

constexpr DirHandle kHeld = 0;

// Whether the folder at `full` is there and no reparse point; errno set.
bool is_plain_folder(const std::string& full) {
  const DWORD attributes = ::GetFileAttributesW(system_path(full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    errno = errno_from_win32(::GetLastError());
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    errno = EXDEV;
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// The full path of `relative` beneath `root`, each folder on the way
// checked; false with errno set. `ends_at_root`: nothing is left after
// the ".." components.
bool walk(const BeneathRoot& root, const std::string& relative, std::string& full, bool& ends_at_root) {
  if (root.dir == kNoDir) {
    errno = ENOENT;
    return false;
  }
  std::vector<std::string> parts;
  size_t i = 0;
  for (;;) {
    const size_t cut = relative.find_first_of("/\\", i);
    const bool final = cut == std::string::npos;
    const std::string part = relative.substr(i, final ? std::string::npos : cut - i);
    i = cut + 1;
    if (part == "..") {
      if (parts.empty()) {
        errno = EXDEV;
        return false;
      }
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      if (part.find(':') != std::string::npos) {
        errno = EXDEV;
        return false;
      }
      parts.push_back(part);
    }
    if (final) break;
  }
  full = root.path;
  ends_at_root = parts.empty();
  for (size_t k = 0; k < parts.size(); ++k) {
    full += '/';
    full += parts[k];
    if (k + 1 == parts.size()) break;
    if (!is_plain_folder(full)) return false;
  }
  return true;
}

}  // namespace

BeneathRoot open_working_folder() {
  BeneathRoot root;
  std::optional<std::string> cwd = current_directory();
  if (cwd) {
    root.dir = kHeld;
    root.path = std::move(*cwd);
    while (root.path.size() > 1 && root.path.back() == '/') root.path.pop_back();
  }
  root.kernel_resolves = false;
  return root;
}

bool look_up_beneath(BeneathRoot& root, const std::string& relative, bool folder, FileIdentity* id) {
  std::string full;
  bool at_root = false;
  if (!walk(root, relative, full, at_root)) return false;
  if (folder && !is_plain_folder(full)) return false;
  if (!folder && ::GetFileAttributesW(system_path(full).c_str()) == INVALID_FILE_ATTRIBUTES) {
    errno = errno_from_win32(::GetLastError());
    return false;
  }
  if (id == nullptr) return true;
  HANDLE h = ::CreateFileW(system_path(full).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = errno_from_win32(::GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(h, &info);
  const DWORD code = ::GetLastError();
  ::CloseHandle(h);
  if (!ok) {
    errno = errno_from_win32(code);
    return false;
  }
  *id = FileIdentity{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return true;
}

FileHandle open_beneath_to_read(BeneathRoot& root, const std::string& relative) {
  std::string full;
  bool at_root = false;
  if (!walk(root, relative, full, at_root)) return kNoFile;
  return open_read({kNoDir, full.c_str(), full.c_str()}, OpenFor::kInputNoLink);
}

bool list_beneath(BeneathRoot& root, const std::string& relative, DirEntries& out, std::vector<char>& scratch) {
  std::string full;
  bool at_root = false;
  if (!walk(root, relative, full, at_root)) return false;
  if (!at_root && !is_plain_folder(full)) return false;
  return open_and_list({kNoDir, full.c_str(), full.c_str()}, false, out, scratch) != kNoDir;
}

}  // namespace tessaron::platform
