#include "gate/suppression.h"

#include <cstdint>

namespace tessaron::gate {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_rule_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '/' || c == '@' || c == '.';
}

// Reads one line; true when it is a suppression comment.
bool read_line(std::string_view line, Suppression& out) {
  std::string_view rest = line;
  while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
  const size_t comment_start = line.size() - rest.size();
  std::string_view closing;
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
  } else if (rest.starts_with("/*")) {
    rest.remove_prefix(2);
    closing = "*/";
  } else if (rest.starts_with("{/*")) {
    rest.remove_prefix(3);
    closing = "*/}";
  } else {
    return false;
  }
  rest = trim(rest);
  if (!closing.empty()) {
    if (!rest.ends_with(closing)) return false;
    rest.remove_suffix(closing.size());
    rest = trim(rest);
  }
  if (!rest.starts_with(kSuppressionMarker)) return false;
  rest.remove_prefix(kSuppressionMarker.size());
  if (!rest.empty() && !is_space(rest.front()) && rest.front() != ':') return false;
  rest = trim(rest);
  size_t n = 0;
  while (n < rest.size() && is_rule_char(rest[n])) ++n;
  out.rule = std::string(rest.substr(0, n));
  rest = trim(rest.substr(n));
  out.reason = rest.starts_with(':') ? std::string(trim(rest.substr(1))) : std::string();
  out.col = static_cast<uint32_t>(comment_start + 1);
  return true;
}

}  // namespace

std::vector<Suppression> find_suppressions(std::string_view text) {
  std::vector<Suppression> found;
  // The marker is rare; most files are passed over with one search.
  if (text.find(kSuppressionMarker) == std::string_view::npos) return found;
  size_t start = 0;
  for (uint64_t line = 1; start <= text.size() && line <= UINT32_MAX; ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view current = text.substr(start, end - start);
    Suppression s;
    if (current.find(kSuppressionMarker) != std::string_view::npos && read_line(current, s)) {
      s.line = static_cast<uint32_t>(line);
      found.push_back(std::move(s));
    }
    start = end + 1;
  }
  return found;
}

}  // namespace tessaron::gate
