#include "cli/order.h"

#include <algorithm>
#include <tuple>

namespace tessaron {

void order_violations(std::vector<Violation>& violations) {
  // std::string compares through char_traits<char>, whose compare is
  // memcmp-based and so orders by unsigned bytes, shorter prefix first.
  std::stable_sort(violations.begin(), violations.end(),
                   [](const Violation& a, const Violation& b) {
                     return std::tie(a.file, a.line, a.col) < std::tie(b.file, b.line, b.col);
                   });
}

}  // namespace tessaron
