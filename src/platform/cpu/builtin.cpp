// The processor's extensions as the compiler's runtime reads them.
#include "platform/cpu.h"

namespace tessaron::platform {

#if defined(__x86_64__) || defined(__i386__)
bool cpu_has_ssse3() { return __builtin_cpu_supports("ssse3"); }
bool cpu_has_avx2() { return __builtin_cpu_supports("avx2"); }
// Both are asked for, since a processor can have the F foundation without the BW instructions.
bool cpu_has_avx512bw() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }
// Built on the BW test, so a true answer here implies a true one there.
bool cpu_has_avx512vbmi() { return cpu_has_avx512bw() && __builtin_cpu_supports("avx512vbmi"); }
#else
bool cpu_has_ssse3() { return false; }
bool cpu_has_avx2() { return false; }
bool cpu_has_avx512bw() { return false; }
bool cpu_has_avx512vbmi() { return false; }
#endif

}  // namespace tessaron::platform
