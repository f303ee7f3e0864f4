// libFuzzer target for the configuration file reader: any bytes must give
// either lists or one single description with its position, never a crash,
// a hang or deep recursion; texts read from UTF-8 stay UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/utf8.h"
#include "config/raw_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto raw = tessaron::parse_raw_config(text);
  bool utf8 = tessaron::is_valid_utf8(text);
  if (!raw.ok()) {
    if (raw.error().find(" at line ") == std::string::npos) std::abort();
    if (utf8 && !tessaron::is_valid_utf8(raw.error())) std::abort();
    return 0;
  }
  for (const auto& list : raw->lists) {
    for (const auto& entry : list) {
      if (utf8 && !tessaron::is_valid_utf8(entry)) std::abort();
    }
  }
  return 0;
}
