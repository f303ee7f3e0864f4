#pragma once
// Files: opening, reading, writing and examining them by descriptor. Every
// failure leaves the cause in errno.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dir.h"

namespace tessaron::platform {

// A file descriptor (on Windows, a C runtime one in binary mode).
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;
inline constexpr FileHandle kStdin = 0;
inline constexpr FileHandle kStdout = 1;
inline constexpr FileHandle kStderr = 2;

enum class OpenFor : uint8_t {
  kRead,        // a file named by the user: links followed
  kListed,      // a file a walk listed: a final link is not followed, and
                // the open cannot block should it have become a FIFO
  kInput,       // an input that may be a FIFO: links followed, never blocks
  kInputNoLink  // the same, a final link not followed
};

// Opens the file at `at` for reading; kNoFile on failure.
FileHandle open_read(Place at, OpenFor purpose);

// Reads up to `size` bytes: the count, 0 at the end, -1 on failure.
long long read_some(FileHandle file, char* out, size_t size);

// Writes up to `size` bytes: the count, or -1 on failure.
long long write_some(FileHandle file, const char* data, size_t size);

void close_file(FileHandle file);

enum class FileKind : uint8_t { kRegular, kDirectory, kFifo, kSocket, kOther };

struct FileStatus {
  FileKind kind = FileKind::kOther;
  uint64_t size = 0;
};

bool file_status(FileHandle file, FileStatus& status);
bool is_terminal(FileHandle file);

// Where the next data at or after `offset` starts, or the next hole; -1
// with errno ENXIO when only a hole follows, or another errno where the
// system cannot tell holes.
int64_t seek_data(FileHandle file, uint64_t offset);
int64_t seek_hole(FileHandle file, uint64_t offset);
// Moves to `offset`; false on failure.
bool seek_to(FileHandle file, uint64_t offset);

// An unnamed file for scratch data, opened for reading and writing, gone
// when closed (Linux: O_TMPFILE, else a name unlinked at once; Windows:
// FILE_FLAG_DELETE_ON_CLOSE, shared with no other opener), in the system's
// temporary folder ($TMPDIR, else /tmp; on Windows TMP or TEMP).
FileHandle open_temporary_file();

// The first `size` bytes (more than 0) of `file` mapped for reading, the
// pages read front to back and free to go once read; nullptr on failure.
// The mapping stays after `file` is closed.
const void* map_for_reading(FileHandle file, size_t size);
void unmap(const void* data, size_t size);

// Which file an entry is (device and inode, or the volume and file index),
// whatever path names it.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// A folder beneath which paths are opened: no absolute path, no ".." and
// no symbolic link leads out of it (an attempt fails with EXDEV).
struct BeneathRoot {
  DirHandle dir = kNoDir;       // held open where the system opens by folder
  std::string path;             // its absolute path, "/"-separated
  bool kernel_resolves = true;  // Linux: openat2, until the kernel has none
};

// The working folder as a BeneathRoot (`dir` kNoDir when it cannot be
// opened); close it with close_dir(root.dir).
BeneathRoot open_working_folder();

// Below: `relative` is "/"-separated, neither absolute nor empty. Where
// the kernel cannot resolve beneath a folder, the path is walked one
// component at a time and a symbolic link on the way is refused (EXDEV).
//
// Whether something is at `relative` beneath `root` (a final link not
// followed: the link is there), or with `folder` whether a folder is there
// (a final link followed while it stays beneath); its identity in `*id`
// when `id` is given. False with errno set.
bool look_up_beneath(BeneathRoot& root, const std::string& relative, bool folder, FileIdentity* id);

// Opens the file at `relative` beneath `root` for reading: a final link
// refused (as O_NOFOLLOW says it), never blocking; kNoFile with errno set.
FileHandle open_beneath_to_read(BeneathRoot& root, const std::string& relative);

}  // namespace tessaron::platform
