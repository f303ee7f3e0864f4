/*
 * Measures the calling thread's stack from its address limits, 0 if they are unusable.
 */
#include "platform/stack.h"

#include <windows.h>

namespace tessaron::platform {

size_t stack_limit_bytes() {
  ULONG_PTR low = 0, high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  return high > low ? static_cast<size_t>(high - low) : 0;
}

}  // namespace tessaron::platform
