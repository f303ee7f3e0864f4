#pragma once
// What the gate reads whole with a cap: the baseline, the policy and the
// sources named by a report (for their suppression comments); reports, of
// any size, are read by report_document.h with the same checks. Every read
// is bounded, and none can block or run without end: a path is opened
// without blocking and must name a regular file, and no more than the cap
// is ever read, whatever the file or the stream turns out to be.

#include <cstdint>
#include <string>

#include "common/result.h"

namespace tessaron::gate {

// The cap of a source's read. A report has none (report_document.h); a
// baseline's is kMaxBaselineBytes (baseline.h).
inline constexpr uint64_t kMaxSourceBytes = uint64_t{64} << 20;

enum class FinalLink { kFollow, kRefuse };

// The regular file at `path`, read whole as UTF-8 text. The error is the
// cause alone: the system's description ("... (os error N)"), "not a regular
// file", "file larger than N MiB" or "stream did not contain valid UTF-8".
// With kRefuse a final component that is a symbolic link is not followed
// (the system's error "Too many levels of symbolic links").
Result<std::string> read_input_file(const std::string& path, uint64_t max_bytes, FinalLink link);

// read_input_file for a file already opened (without blocking).
Result<std::string> read_open_file(int fd, uint64_t max_bytes);

// Standard input read to its end: a regular file, a pipe, a socket or a
// terminal ("not a regular file, a pipe or a terminal" else); past
// `max_bytes` it is the error "input larger than N MiB".
Result<std::string> read_standard_input(uint64_t max_bytes);

}  // namespace tessaron::gate
