#include "lsp/transport.h"

#include <algorithm>
#include <cstdint>

namespace tessaron::lsp {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The next line of a header block from `pos`, without its line end (LF,
// or CRLF); `pos` moves past it. False when no line end comes.
bool next_line(std::string_view block, size_t& pos, std::string_view& line) {
  size_t lf = block.find('\n', pos);
  if (lf == std::string_view::npos) return false;
  line = block.substr(pos, lf - pos);
  if (line.ends_with('\r')) line.remove_suffix(1);
  pos = lf + 1;
  return true;
}

// Reads the Content-Length of a header block (its lines, the empty line
// that ends it excluded); an empty `error` on success.
size_t content_length(std::string_view block, std::string& error) {
  bool found = false;
  uint64_t length = 0;
  size_t pos = 0;
  std::string_view line;
  while (next_line(block, pos, line)) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      error = "malformed header line";
      return 0;
    }
    if (!equals_ignoring_case(line.substr(0, colon), "Content-Length")) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.empty() || found) {
      error = found ? "repeated Content-Length" : "malformed Content-Length";
      return 0;
    }
    for (char c : value) {
      if (c < '0' || c > '9' || length > kMaxMessageBytes) {
        error = "malformed Content-Length";
        return 0;
      }
      length = length * 10 + static_cast<uint64_t>(c - '0');
    }
    found = true;
  }
  if (!found) error = "missing Content-Length";
  return static_cast<size_t>(length);
}

constexpr std::string_view kLengthField = "content-length";

}  // namespace

void MessageReader::feed(std::string_view bytes) {
  if (skip_ > 0) {
    size_t n = std::min(skip_, bytes.size());
    skip_ -= n;
    bytes.remove_prefix(n);
  }
  // What was handed out goes before the buffer grows.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    // Waiting until about half the buffer is consumed keeps the bytes moved in proportion to the
    // bytes handed out.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

bool MessageReader::resync() {
  std::string_view rest = std::string_view(buffer_).substr(start_);
  for (size_t i = 0; i + kLengthField.size() <= rest.size(); ++i) {
    if (lower(rest[i]) != kLengthField[0] || !equals_ignoring_case(rest.substr(i, kLengthField.size()), kLengthField)) {
      continue;
    }
    size_t j = i + kLengthField.size();
    while (j < rest.size() && j - i <= kMaxHeaderBytes && (rest[j] == ' ' || rest[j] == '\t')) ++j;
    if (j == rest.size() && j - i <= kMaxHeaderBytes) {
      start_ += i;  // the field's name came; what follows it has not yet
      return false;
    }
    if (j < rest.size() && rest[j] == ':') {
      start_ += i;
      resync_ = false;
      return true;
    }
  }
  // Nothing here starts a message: keep only what could be the start of
  // the field's name.
  if (rest.size() >= kLengthField.size()) start_ = buffer_.size() - (kLengthField.size() - 1);
  return false;
}

MessageReader::Next MessageReader::bad_header(size_t passed, std::string message, std::string& error) {
  start_ += passed;
  resync_ = true;
  error = std::move(message);
  return Next::kBadHeader;
}

MessageReader::Next MessageReader::next(std::string& body, std::string& error) {
  if (resync_ && !resync()) return Next::kNeedMore;
  std::string_view rest = std::string_view(buffer_).substr(start_);
  // The header block ends at its first empty line; lines end in CRLF, or
  // in a bare LF from a lenient client.
  size_t pos = 0;
  size_t end = std::string_view::npos;
  std::string_view line;
  for (size_t line_start = 0; next_line(rest, pos, line); line_start = pos) {
    if (line.empty()) {
      end = line_start;
      break;
    }
    if (pos > kMaxHeaderBytes) break;
  }
  // A block too long is passed over from its first byte on, so that a
  // header that starts within it is met whether or not its end has come.
  if (end != std::string_view::npos && end > kMaxHeaderBytes) return bad_header(1, "header block too long", error);
  if (end == std::string_view::npos) {
    if (pos > kMaxHeaderBytes || rest.size() > kMaxHeaderBytes) return bad_header(1, "header block too long", error);
    return Next::kNeedMore;
  }
  error.clear();
  size_t length = content_length(rest.substr(0, end), error);
  // What follows a bad header block may be the body it announced: nothing
  // is taken as a message until a Content-Length field comes.
  if (!error.empty()) return bad_header(pos, error, error);
  if (length > kMaxMessageBytes) {
    start_ += pos;
    size_t have = buffer_.size() - start_;
    size_t drop = std::min(have, length);
    start_ += drop;
    skip_ = length - drop;
    error = "message larger than " + std::to_string(kMaxMessageBytes >> 20) + " MiB";
    return Next::kBadHeader;
  }
  if (rest.size() - pos < length) return Next::kNeedMore;
  body.assign(rest.substr(pos, length));
  start_ += pos + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Next::kMessage;
}

std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

}  // namespace tessaron::lsp
