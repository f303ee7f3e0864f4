// The processor's extensions asked of the processor itself: compilers whose
// runtime lacks the data __builtin_cpu_supports reads (macOS's) take this.
#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tessaron::platform {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The XCR0 bits of the register state the system saves: 1 and 2 for SSE
// and AVX, 5 to 7 besides for AVX-512.
constexpr unsigned kAvxState = 0x6, kAvx512State = 0xE6;

bool os_saves_state(unsigned wanted) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0) return false;
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & wanted) == wanted;
}

}  // namespace

bool cpu_has_ssse3() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_SSSE3) != 0;
}

bool cpu_has_avx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!os_saves_state(kAvxState)) return false;
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_AVX2) != 0;
}

bool cpu_has_avx512bw() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!os_saves_state(kAvx512State)) return false;
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512BW) != 0;
}

bool cpu_has_avx512vbmi() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return cpu_has_avx512bw() && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ecx & bit_AVX512VBMI) != 0;
}
#else
bool cpu_has_ssse3() { return false; }
bool cpu_has_avx2() { return false; }
bool cpu_has_avx512bw() { return false; }
bool cpu_has_avx512vbmi() { return false; }
#endif

}  // namespace tessaron::platform
