#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/dir.h"

namespace tessaron {

// Reads the whole file at `path` as UTF-8 text into `buffer` (reused across
// calls, so a walk over many files allocates rarely) and returns a view of
// it. On failure the error is the cause alone: the system's description with
// " (os error N)", or "stream did not contain valid UTF-8". Callers add the
// stage and subject ("read {}: {}", "config read {}: {}").
Result<std::string_view> read_text_file(const char* path, std::string& buffer);

// The same, reading no more than `max_bytes` + 1 bytes whatever the file is
// (/dev/zero, a pipe that never ends): a file with more than `max_bytes`
// bytes is the error "file larger than {}" with the cap ("16 MiB").
Result<std::string_view> read_text_file(const char* path, std::string& buffer, uint64_t max_bytes);

// The same for a file a directory walk has listed as a regular file, at
// `at` (see platform::Place). A final component that has become a symbolic
// link is not followed, and the open cannot block (should the file have
// become a pipe).
Result<std::string_view> read_listed_file(platform::Place at, std::string& buffer);

// The cause given for a text that is not valid UTF-8.
inline constexpr char kNotUtf8[] = "stream did not contain valid UTF-8";

// Whether the reading checks that a kept text is UTF-8, or leaves that to
// the caller, who reads every byte anyway and does it on the way.
enum class Utf8Check { kHere, kByCaller };

// A listed file read with a cap on what is kept.
struct ListedSource {
  // The whole file, valid UTF-8 (unchecked when read with
  // Utf8Check::kByCaller), in the caller's buffer; empty when `too_large`.
  std::string_view text;
  // The file holds more than the cap. It has still been read to its end
  // and found to be valid UTF-8, piece by piece in memory of a fixed size,
  // but its text is not kept.
  bool too_large = false;
};

// read_listed_file for a file whose text is kept only up to `max_bytes`
// bytes; a larger one is checked for UTF-8 as it streams by and comes back
// `too_large`. Errors as read_text_file.
Result<ListedSource> read_listed_source(platform::Place at, std::string& buffer, uint64_t max_bytes,
                                        Utf8Check check = Utf8Check::kHere);

}  // namespace tessaron
