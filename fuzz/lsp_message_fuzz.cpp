// libFuzzer target for the language server's message reader and loop: any
// bytes on standard input, cut into pieces as reads would cut them, must
// give framed messages or framing complaints, and every message an answer
// that is itself well-formed JSON; never a crash, a hang or deep recursion.
// The server is already initialized (on no workspace folder, so nothing
// reads the disk), and so reaches the document handlers too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/json_value.h"
#include "lsp/server.h"
#include "lsp/transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaron;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks the size of the pieces.
  size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
  lsp::Server server([](std::string_view body) {
    if (!parse_json(body).ok()) std::abort();
  });
  server.handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})");
  lsp::MessageReader reader;
  std::string body, error;
  for (size_t i = 0; i < input.size() && !server.exited(); i += piece) {
    reader.feed(input.substr(i, piece));
    for (;;) {
      lsp::MessageReader::Next next = reader.next(body, error);
      if (next == lsp::MessageReader::Next::kNeedMore) {
        server.idle();
        break;
      }
      if (next == lsp::MessageReader::Next::kBadHeader) {
        if (error.empty()) std::abort();
        continue;
      }
      if (body.size() > lsp::kMaxMessageBytes) std::abort();
      server.handle(body);
      if (server.exited()) break;
    }
    if (reader.buffered() > lsp::kMaxMessageBytes + lsp::kMaxHeaderBytes + 64) std::abort();
  }
  return 0;
}
