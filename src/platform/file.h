#pragma once
// Files: opening, reading, writing and examining them by descriptor. Every
// failure leaves the cause in errno.
#include <cstddef>
#include <cstdint>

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

}  // namespace tessaron::platform
