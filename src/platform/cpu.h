#pragma once

namespace tessaron::platform {

// Whether the processor running the program has these x86 extensions
// (false on other processors).
bool cpu_has_ssse3();
bool cpu_has_avx2();
bool cpu_has_avx512bw();    // AVX-512 F and BW, with the system saving their registers
bool cpu_has_avx512vbmi();  // and VBMI besides

}  // namespace tessaron::platform
