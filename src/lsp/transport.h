#pragma once
// The protocol's framing over a byte stream: each message is a header block
// ("Content-Length: N", other fields passed over, lines ending in CRLF (a
// bare LF is taken too), an empty line) followed by N bytes of JSON.
//
// After a malformed header block the length of what follows is unknown, so
// the reader passes over bytes until a "Content-Length:" field starts a
// header again: one bad message costs that message, never the ones after.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaron::lsp {

// A header block longer than this is refused without being kept.
inline constexpr size_t kMaxHeaderBytes = 8 << 10;
// A message body longer than this is refused and its bytes passed over.
inline constexpr size_t kMaxMessageBytes = size_t{64} << 20;

// Splits the bytes fed in into message bodies, keeping only what has not
// been handed out yet.
class MessageReader {
 public:
  enum class Next { kMessage, kNeedMore, kBadHeader };

  // Adds the bytes that arrived.
  void feed(std::string_view bytes);
  // kMessage: `body` is the next whole message. kBadHeader: the header block
  // was malformed (`error` says how) and has been dropped; the body of a
  // message too large is passed over by its length, anything else up to
  // the next "Content-Length:" field. The next call goes on after it.
  // kNeedMore: no whole message is buffered yet.
  Next next(std::string& body, std::string& error);

  // Bytes held, for the memory bound.
  size_t buffered() const { return buffer_.size() - start_; }

 private:
  // Moves start_ to the next "Content-Length:" field; false while none is
  // buffered (only a possible start of one is then kept).
  bool resync();
  Next bad_header(size_t passed, std::string message, std::string& error);

  std::string buffer_;
  size_t start_ = 0;     // bytes before this were handed out
  size_t skip_ = 0;      // body bytes of a refused message still to pass over
  bool resync_ = false;  // after a bad header block: looking for the next one
};

// `body` with its header block.
std::string frame(std::string_view body);

}  // namespace tessaron::lsp
