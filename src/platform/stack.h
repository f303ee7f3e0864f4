#pragma once
#include <cstddef>

namespace tessaron::platform {

// The main thread's stack size in bytes; 0 when the system sets no limit.
size_t stack_limit_bytes();

}  // namespace tessaron::platform
