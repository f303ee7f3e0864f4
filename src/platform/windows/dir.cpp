// Folders on Windows: listed with FindFirstFileExW, entries opened by path
// (no handle is held: a DirHandle here is only a token that the folder was
// listed).
#include "platform/dir.h"

#include <windows.h>

#include <string>

#include "platform/windows/wide.h"

namespace tessaron::platform {
namespace {

constexpr DirHandle kListed = 0;

// Symbolic links and junctions are links; any other reparse point (a file
// kept in the cloud, say) is what its attributes say.
EntryType type_of(DWORD attributes, DWORD reparse_tag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      (reparse_tag == IO_REPARSE_TAG_SYMLINK || reparse_tag == IO_REPARSE_TAG_MOUNT_POINT)) {
    return EntryType::kSymlink;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryType::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryType::kOther;
  return EntryType::kRegular;
}

bool is_dot_or_dot_dot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool root_type(const char* path, EntryType& type, bool& leads_to_dir) {
  const std::wstring wide = system_path(path);
  WIN32_FIND_DATAW data;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  DWORD tag = 0;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    HANDLE find = ::FindFirstFileW(wide.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      tag = data.dwReserved0;
      ::FindClose(find);
    }
  }
  type = type_of(attributes, tag);
  leads_to_dir = type == EntryType::kDirectory;
  if (type == EntryType::kSymlink) {
    // A root that is a link to a folder is walked all the same.
    HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      BY_HANDLE_FILE_INFORMATION info;
      leads_to_dir = ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      ::CloseHandle(h);
    }
  }
  return true;
}

DirHandle open_and_list(Place at, bool follow, DirEntries& out, std::vector<char>& scratch) {
  (void)follow;
  (void)scratch;
  out.names.clear();
  out.entries.clear();
  std::wstring pattern = system_path(at.path);
  if (!pattern.empty() && pattern.back() != L'\\') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return kNoDir;
  do {
    if (is_dot_or_dot_dot(data.cFileName)) continue;
    const std::string name = to_utf8(data.cFileName);
    out.entries.push_back({static_cast<uint32_t>(out.names.size()), type_of(data.dwFileAttributes, data.dwReserved0)});
    out.names.insert(out.names.end(), name.c_str(), name.c_str() + name.size() + 1);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return kListed;
}

DirHandle open_dir(Place at) {
  const DWORD attributes = ::GetFileAttributesW(system_path(at.path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return kNoDir;
  return kListed;
}

DirHandle open_parent(DirHandle child, const char* child_name) {
  (void)child;
  (void)child_name;
  return kListed;
}

// Paths of any length are taken (with the "\\?\" prefix).
bool path_fits(size_t length) {
  (void)length;
  return true;
}

void close_dir(DirHandle dir) { (void)dir; }

}  // namespace tessaron::platform
