/*
 * Cuts an incoming byte stream into message bodies and puts the header on outgoing ones. Bytes
 * enter through feed and leave through next, which has to be called until it returns kNeedMore,
 * because one read can hold several messages. The two share a buffer: start_ marks how far it has
 * been consumed, and skip_ counts the bytes of an oversized body that have yet to arrive, which
 * feed discards before it buffers anything.
 */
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

// Reads the Content-Length of a header block (without its final empty
// line); an empty `error` on success.
size_t content_length(std::string_view block, std::string& error) {
  bool found = false;
  uint64_t length = 0;
  while (!block.empty()) {
    size_t end = block.find("\r\n");
    std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      error = "malformed header line";
      return 0;
    }
    if (!equals_ignoring_case(line.substr(0, colon), "Content-Length")) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // A second Content-Length is refused even when it repeats the same value.
    if (value.empty() || found) {
      error = found ? "repeated Content-Length" : "malformed Content-Length";
      return 0;
    }
    for (char c : value) {
      // The bound is tested before each digit is added, so the sum cannot wrap. 70000000 still
      // comes back as a number, for next to refuse and skip, while 700000000 stops at its ninth
      // digit as malformed.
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

MessageReader::Next MessageReader::next(std::string& body, std::string& error) {
  std::string_view rest = std::string_view(buffer_).substr(start_);
  size_t end = rest.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (rest.size() > kMaxHeaderBytes) {
      // No header ends within the bound: drop what there is, keeping the
      // last bytes in case the end of the block is split across reads.
      start_ = buffer_.size() - 3;
      error = "header block too long";
      return Next::kBadHeader;
    }
    return Next::kNeedMore;
  }
  if (end > kMaxHeaderBytes) {
    start_ += end + 4;
    error = "header block too long";
    return Next::kBadHeader;
  }
  error.clear();
  size_t length = content_length(rest.substr(0, end), error);
  if (!error.empty()) {
    start_ += end + 4;
    return Next::kBadHeader;
  }
  if (length > kMaxMessageBytes) {
    start_ += end + 4;
    size_t have = buffer_.size() - start_;
    size_t drop = std::min(have, length);
    start_ += drop;
    // This is above zero only when the buffer ran out first, so the next feed starts inside the
    // refused body. With 70000000 announced and 1000 held, 69999000 are left to skip.
    skip_ = length - drop;
    error = "message larger than " + std::to_string(kMaxMessageBytes >> 20) + " MiB";
    return Next::kBadHeader;
  }
  // start_ has not moved, so the same header is parsed again once more bytes are in.
  if (rest.size() - end - 4 < length) return Next::kNeedMore;
  // rest is a view into buffer_, so the body is copied before the buffer is cleared.
  body.assign(rest.substr(end + 4, length));
  start_ += end + 4 + length;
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
