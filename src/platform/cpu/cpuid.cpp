// The processor's extensions asked of the processor itself: compilers whose
// runtime lacks the data __builtin_cpu_supports reads (macOS's) take this.
#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tessaron::platform {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// XCR0 bits 1 and 2: the system saves the SSE and AVX registers.
bool os_saves_avx_state() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0) return false;
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 0x6) == 0x6;
}

}  // namespace

bool cpu_has_ssse3() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_SSSE3) != 0;
}

bool cpu_has_avx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!os_saves_avx_state()) return false;
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_AVX2) != 0;
}
#else
bool cpu_has_ssse3() { return false; }
bool cpu_has_avx2() { return false; }
#endif

}  // namespace tessaron::platform
