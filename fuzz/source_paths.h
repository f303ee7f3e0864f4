#pragma once
// File names that give every source kind: fuzz targets pick one with the
// input's first byte, so the kind is part of what the fuzzer explores.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace tessaron::fuzzing {

inline constexpr std::string_view kSourcePaths[] = {
    "a.js", "a.mjs", "a.cjs", "a.jsx", "a.ts", "a.mts", "a.cts", "a.tsx", "a.d.ts", "a.d.mts", "a.d.cts",
};

inline std::string_view source_path_for(uint8_t selector) { return kSourcePaths[selector % std::size(kSourcePaths)]; }

}  // namespace tessaron::fuzzing
