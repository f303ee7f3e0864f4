// tessaron-lsp: the checker's findings in the editor, over the Language
// Server Protocol on standard input and output.
#include <cerrno>
#include <string>
#include <string_view>

#include "common/write_all.h"
#include "lsp/server.h"
#include "lsp/transport.h"
#include "platform/file.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  using namespace tessaron::lsp;
  namespace platform = tessaron::platform;
  platform::prepare_standard_streams();
  for (const std::string& arg : platform::program_arguments(argc, argv)) {
    if (arg == "--version") {
      (void)tessaron::write_all(platform::kStdout, std::string(kServerName) + " " + std::string(kServerVersion) + "\n");
      return 0;
    }
    // Editors pass --stdio; it is the only transport.
  }
  bool output_ok = true;
  Server server([&](std::string_view body) {
    if (output_ok) output_ok = tessaron::write_all(platform::kStdout, frame(body)).ok();
  });
  MessageReader reader;
  std::string body, error;
  char buffer[64 << 10];
  while (!server.exited()) {
    long long n = platform::read_some(platform::kStdin, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;  // the client went away without exit
    reader.feed(std::string_view(buffer, static_cast<size_t>(n)));
    for (;;) {
      MessageReader::Next next = reader.next(body, error);
      if (next == MessageReader::Next::kNeedMore) break;
      if (next == MessageReader::Next::kBadHeader) {
        server.log_transport_error(error);
        continue;
      }
      server.handle(body);
      if (server.exited()) break;
    }
    if (!output_ok) return 1;
  }
  return server.exit_status();
}
