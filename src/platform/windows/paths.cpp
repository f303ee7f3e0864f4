/*
 * Answers questions about paths on Windows and converts them between the system's form and the
 * program's, which has forward slashes and UTF-8. Each query passes its path through system_path
 * first. real_path and current_directory turn backslashes back, and the two URI functions add or
 * remove the slash that stands before a drive letter.
 */
#include "platform/paths.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace tessaron::platform {
namespace {

bool is_drive_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The attributes are those of the link itself, so a dangling link exists too.
bool path_exists(const std::string& path) {
  return ::GetFileAttributesW(system_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_regular_file(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(system_path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool is_symbolic_link(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(system_path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool is_absolute_path(std::string_view path) {
  return path.starts_with('/') || path.starts_with('\\') ||
         (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':');
}

std::optional<std::string> current_directory() {
  // With no buffer the call returns the size including the ending null; the second call returns
  // the length without it. A result of size or more means the folder changed to a longer one in
  // between.
  DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring wide(size, L'\0');
  DWORD got = ::GetCurrentDirectoryW(size, wide.data());
  if (got == 0 || got >= size) return std::nullopt;
  wide.resize(got);
  std::string out = to_utf8(wide);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::optional<FileStamp> file_stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(system_path(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FileStamp stamp;
  stamp.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  const uint64_t ticks = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  // Ticks are 100 ns long and count from 1601, with no shift to the Unix epoch. 25000003 ticks
  // give 2 s and 500000300 ns.
  stamp.mtime_sec = static_cast<int64_t>(ticks / 10000000);
  stamp.mtime_nsec = static_cast<int64_t>(ticks % 10000000) * 100;
  return stamp;
}

std::optional<std::string> real_path(const std::string& path) {
  // "c:" alone names the working folder of drive c: the drive's root is meant.
  std::string asked = path;
  if (asked.size() == 2 && is_drive_letter(asked[0]) && asked[1] == ':') asked += '/';
  // No access rights are asked for, backup semantics let folders be opened, and links are followed
  // to their target.
  HANDLE h = ::CreateFileW(system_path(asked).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring out(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  // When the buffer is too small, n is the size needed; the path is then asked for once more.
  if (n >= out.size()) {
    out.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(h);
  if (n == 0 || n >= out.size()) return std::nullopt;
  out.resize(n);
  // "\\?\UNC\server\share" becomes "\\server\share", and "\\?\C:\a" becomes "C:\a".
  if (out.starts_with(L"\\\\?\\UNC\\")) {
    out = L"\\\\" + out.substr(8);
  } else if (out.starts_with(L"\\\\?\\")) {
    out = out.substr(4);
  }
  std::string text = to_utf8(out);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  // A drive's root as "C:", so that a path below it is "C:" and "/name".
  while (text.size() > 2 && text.back() == '/') text.pop_back();
  if (text.size() == 3 && text[1] == ':' && text[2] == '/') text.pop_back();
  // One spelling for each drive, so that results compare equal: "c:/Src" gives "C:/Src".
  if (text.size() >= 1 && is_drive_letter(text[0]) && text.size() >= 2 && text[1] == ':') {
    text[0] = static_cast<char>(text[0] >= 'a' ? text[0] - 'a' + 'A' : text[0]);
  }
  return text;
}

std::optional<std::string> path_from_uri_path(std::string decoded) {
  // "/c:/a" is the drive path c:/a; a path without a drive stays as it is.
  if (decoded.size() >= 3 && decoded[0] == '/' && is_drive_letter(decoded[1]) && decoded[2] == ':') {
    decoded.erase(0, 1);
    // "/c:" alone becomes "c:/", the drive's root, since "c:" would mean its working folder.
    if (decoded.size() == 2) decoded += '/';
    return decoded;
  }
  // An empty or relative path has no file path here.
  if (decoded.empty() || decoded.front() != '/') return std::nullopt;
  return decoded;
}

std::string uri_path_from_path(std::string_view path) {
  // Drive letters in lower case, as editors write them.
  const bool drive = path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':';
  std::string out = drive ? "/" : "";
  out += path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  // The letter is at index 1, behind the added slash: "C:\Src" gives "/c:/Src".
  if (drive && out[1] >= 'A' && out[1] <= 'Z') out[1] = static_cast<char>(out[1] - 'A' + 'a');
  return out;
}

}  // namespace tessaron::platform
