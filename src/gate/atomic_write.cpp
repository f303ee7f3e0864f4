/*
 * Hands the gate's whole-file writes to the platform layer and returns its Status unchanged.
 */
#include "gate/atomic_write.h"

#include "platform/atomic_replace.h"

namespace tessaron::gate {

Status write_file_atomically(const std::string& path, std::string_view content) {
  return platform::replace_file_atomically(path, content);
}

}  // namespace tessaron::gate
