/*
 * Reports the soft stack limit in bytes, 0 when unlimited or not readable.
 */
#include "platform/stack.h"

#include <sys/resource.h>

namespace tessaron::platform {

size_t stack_limit_bytes() {
  rlimit rl{};
  if (getrlimit(RLIMIT_STACK, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<size_t>(rl.rlim_cur);
}

}  // namespace tessaron::platform
