// Framing, positions, and the built server as a process: what arrives in
// pieces, malformed headers, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "lsp/position.h"
#include "lsp/transport.h"

namespace tessaron::lsp {
namespace {

// Checks the reader inside the test process first, then the whole server from outside. Streams are
// cut into pieces and fed to a MessageReader, which read_all drains after each piece until it asks
// for more. Messages and errors land in one list of strings, errors marked "bad: ", so a single
// comparison covers content, order and count. The position test converts byte offsets to line and
// column and back. The last test runs the server binary once per case, with all its input given at
// the start, and looks at its exit status and output.
std::vector<std::string> read_all(MessageReader& reader) {
  std::vector<std::string> out;
  std::string body, error;
  for (;;) {
    MessageReader::Next next = reader.next(body, error);
    if (next == MessageReader::Next::kNeedMore) return out;
    out.push_back(next == MessageReader::Next::kMessage ? body : "bad: " + error);
  }
}

TEST(MessageReader, SplitsFramesFedInAnyPieces) {
  // The middle frame puts another header first, writes the name in lower case and has spaces
  // around the number; all of that must be accepted. The empty body at the end still counts as a
  // message, hence the last "" in the expected list.
  std::string stream = frame("{\"a\":1}") + "Content-Type: x\r\ncontent-length:  2 \r\n\r\n[]" + frame("");
  const std::vector<std::string> expected = {"{\"a\":1}", "[]", ""};
  // Pieces of one byte cut through every line end and body, while the full size puts all three
  // frames in the buffer at once, so one drain must return them all.
  for (size_t piece : {size_t{1}, size_t{3}, stream.size()}) {
    MessageReader reader;
    std::vector<std::string> got;
    for (size_t i = 0; i < stream.size(); i += piece) {
      reader.feed(std::string_view(stream).substr(i, piece));
      for (std::string& m : read_all(reader)) got.push_back(std::move(m));
    }
    EXPECT_EQ(got, expected) << piece;
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

TEST(MessageReader, PassesOverMalformedHeadersAndGoesOn) {
  struct Case {
    std::string stream;
    std::vector<std::string> read;
  };
  // 64 MiB is 67108864 bytes, so 67108865 is one too many, and it is refused with only three body
  // bytes sent. The eleven-digit length is reported as malformed instead of too large.
  const Case cases[] = {
      {"Content-Length: x\r\n\r\n" + frame("1"), {"bad: malformed Content-Length", "1"}},
      {"Foo: 1\r\n\r\n" + frame("2"), {"bad: missing Content-Length", "2"}},
      {"garbage\r\n\r\n" + frame("3"), {"bad: malformed header line", "3"}},
      {"Content-Length: 1\r\nContent-Length: 1\r\n\r\nx" + frame("4"), {"bad: repeated Content-Length", "4"}},
      {"Content-Length: 99999999999\r\n\r\n" + frame("5"), {"bad: malformed Content-Length", "5"}},
      {"Content-Length: 67108865\r\n\r\nabc", {"bad: message larger than 64 MiB"}},
      {std::string(kMaxHeaderBytes + 10, 'h') + "\r\n\r\n" + frame("6"), {"bad: header block too long", "6"}},
      // The body after a bad block is passed over up to the next header,
      // whatever it holds (a field's name without its colon included).
      {"X: y\r\n\r\n{}" + frame("7"), {"bad: missing Content-Length", "7"}},
      {"Content-Length: 2\r\nno colon\r\n\r\n{\"content-length\" :1}" + frame("8"),
       {"bad: malformed header line", "8"}},
      {"Content-Length: 2\r\nX: " + std::string(kMaxHeaderBytes, 'x') + "\r\n\r\n{}" + frame("9"),
       {"bad: header block too long", "9"}},
      {"Content-Length: 2\r\nX: " + std::string(3 * kMaxHeaderBytes, 'x') + frame("10"),
       {"bad: header block too long", "10"}},
      // Bare LF line ends are taken.
      {"Content-Length: 2\n\n{}Content-Type: x\r\nContent-Length: 1\n\r\n1", {"{}", "1"}},
  };
  for (const Case& c : cases) {
    for (size_t piece : {size_t{1}, size_t{7}, c.stream.size()}) {
      MessageReader reader;
      std::vector<std::string> got;
      for (size_t i = 0; i < c.stream.size(); i += piece) {
        reader.feed(std::string_view(c.stream).substr(i, piece));
        for (std::string& m : read_all(reader)) got.push_back(std::move(m));
      }
      EXPECT_EQ(got, c.read) << c.stream.substr(0, 60) << " in pieces of " << piece;
      // Bytes passed over must not pile up: even after filler of three times kMaxHeaderBytes,
      // little more than one header block may still be held.
      EXPECT_LE(reader.buffered(), kMaxHeaderBytes + 16);
    }
  }
}

TEST(LineMap, ConvertsOffsetsExactlyInBothEncodings) {
  // "a" é (2 bytes, 1 unit) 😀 (4 bytes, 2 units) "b", CRLF, a lone CR, LF.
  const std::string text =
      "a\xC3\xA9\xF0\x9F\x98\x80"
      "b\r\nx\ry\n";
  LineMap map(text);
  struct Case {
    size_t offset;
    Position utf8;
    Position utf16;
  };
  // The characters start at bytes a 0, é 1, 😀 3, b 7, CR 8, LF 9, x 10, CR 11, y 12, LF 13. Offset
  // 7 is thus column 7 in UTF-8 but 1 + 1 + 2 = 4 in UTF-16. Offset 14 is the empty line after the
  // final LF.
  const Case cases[] = {
      {0, {0, 0}, {0, 0}}, {1, {0, 1}, {0, 1}},  {3, {0, 3}, {0, 2}},  {7, {0, 7}, {0, 4}},  {8, {0, 8}, {0, 5}},
      {9, {0, 8}, {0, 5}}, {10, {1, 0}, {1, 0}}, {12, {2, 0}, {2, 0}}, {14, {3, 0}, {3, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map.position(c.offset, PositionEncoding::kUtf8), c.utf8) << c.offset;
    EXPECT_EQ(map.position(c.offset, PositionEncoding::kUtf16), c.utf16) << c.offset;
    // Offset 9 lies between CR and LF and shares its position with offset 8, so converting back
    // cannot give 9.
    if (c.offset != 9) {
      EXPECT_EQ(map.offset(c.utf8, PositionEncoding::kUtf8), c.offset);
      EXPECT_EQ(map.offset(c.utf16, PositionEncoding::kUtf16), c.offset);
    }
  }
  // Past the line's end, past the last line, inside a character.
  EXPECT_EQ(map.offset({0, 99}, PositionEncoding::kUtf16), 8u);
  EXPECT_EQ(map.offset({9, 0}, PositionEncoding::kUtf16), text.size());
  // A column inside a character falls back to the character's first byte.
  EXPECT_EQ(map.offset({0, 3}, PositionEncoding::kUtf16), 3u);  // between the surrogates
  EXPECT_EQ(map.offset({0, 2}, PositionEncoding::kUtf8), 1u);   // inside é
}

std::string framed(const std::string& body) { return frame(body); }

TEST(LspProcess, ExitStatusAndMalformedInputOverStdio) {
  struct Case {
    std::string input;
    int status;
    std::vector<std::string> contains;
  };
  const std::string init = framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
  // Exit gives status 0 only after a shutdown request; without one, or when input just ends, it is
  // 1. The lone "{" is well framed but broken JSON, which JSON-RPC answers with -32700. The
  // made-up methods a, b and c each draw an error naming them, which proves that the request
  // behind each bad header was read.
  const Case cases[] = {
      {init + framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
           framed(R"({"jsonrpc":"2.0","method":"exit"})"),
       0,
       {"\"id\":2,\"result\":null"}},
      {init + framed(R"({"jsonrpc":"2.0","method":"exit"})"), 1, {}},
      {init, 1, {}},  // the input ends without exit
      {"Content-Length: nope\r\n\r\n" + framed("{") + init + framed(R"({"jsonrpc":"2.0","method":"exit"})"),
       1,
       {"malformed message passed over: malformed Content-Length", "\"code\":-32700", "\"id\":1,\"result\""}},
      // After each kind of bad header the server still answers, shutdown
      // included.
      {init + "X: y\r\n\r\n{}" + framed(R"({"jsonrpc":"2.0","id":3,"method":"a"})") +
           "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}" + framed(R"({"jsonrpc":"2.0","id":4,"method":"b"})") +
           "oops\r\n\r\n{}" + framed(R"({"jsonrpc":"2.0","id":5,"method":"c"})") +
           "Content-Length: 2\r\nX: " + std::string(kMaxHeaderBytes, 'x') + "\r\n\r\n{}" +
           framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") + framed(R"({"jsonrpc":"2.0","method":"exit"})"),
       0,
       {"passed over: missing Content-Length", "Method not found: a", "passed over: repeated Content-Length",
        "Method not found: b", "passed over: malformed header line", "Method not found: c",
        "passed over: header block too long", "\"id\":2,\"result\":null"}},
  };
  for (const Case& c : cases) {
    tessaron::testing::RunOutput run = tessaron::testing::run_binary(TESSARON_LSP_BIN, {"--stdio"}, "/", c.input);
    EXPECT_EQ(run.status, c.status) << run.out;
    // Each text is searched for on its own, so the order of the replies is not checked.
    for (const std::string& s : c.contains) EXPECT_NE(run.out.find(s), std::string::npos) << s << "\n" << run.out;
  }
}

}  // namespace
}  // namespace tessaron::lsp
