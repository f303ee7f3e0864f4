#include "common/os_error.h"

#include <cstring>

namespace tessaron {

std::string os_error_text(int errno_value) {
  // strerror is not thread-safe in general, but the run is single-threaded
  // and the text is copied at once.
  std::string text = std::strerror(errno_value);
  text += " (os error ";
  text += std::to_string(errno_value);
  text += ')';
  return text;
}

}  // namespace tessaron
