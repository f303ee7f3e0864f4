#include <sys/mman.h>

#include "platform/file.h"

namespace tessaron::platform {

const void* map_for_reading(FileHandle file, size_t size) {
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
  if (map == MAP_FAILED) return nullptr;
  // Read once, front to back: the pages read may go.
  ::madvise(map, size, MADV_SEQUENTIAL);
  return map;
}

void unmap(const void* data, size_t size) { ::munmap(const_cast<void*>(data), size); }

}  // namespace tessaron::platform
