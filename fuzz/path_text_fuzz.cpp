// libFuzzer target for path texts: any bytes as a path must give valid
// UTF-8 without a backslash, leave a path that already is valid UTF-8 as it
// was (backslashes aside), and be its own path text; the extension test
// must answer for any name. The same bytes fed to the streaming UTF-8 check
// in two pieces, cut where the first byte says, must be judged as a whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "select/path_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string text = tessaron::path_text(path);
  if (!tessaron::is_valid_utf8(text) || text.find('\\') != std::string::npos) __builtin_trap();
  if (tessaron::path_text(text) != text) __builtin_trap();
  const bool valid = tessaron::is_valid_utf8(path);
  if (valid) {
    std::string turned(path);
    std::replace(turned.begin(), turned.end(), '\\', '/');
    if (turned != text) __builtin_trap();
  }
  (void)tessaron::has_source_extension(path.substr(path.rfind('/') + 1));

  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  tessaron::Utf8Stream stream;
  stream.feed(path.substr(0, cut));
  stream.feed(path.substr(cut));
  if (stream.finish() != valid) __builtin_trap();
  return 0;
}
