#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include "platform/windows/wide.h"

namespace tessaron::platform {

void prepare_standard_streams() {
  // Bytes in and out as they are: no CRLF for LF, no end at a Ctrl-Z byte.
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
  // What reaches a console is UTF-8.
  ::SetConsoleOutputCP(CP_UTF8);
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  (void)argc;
  (void)argv;
  // The narrow arguments are in the ANSI code page, which loses whatever it
  // cannot show: the wide command line has them all.
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(to_utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace tessaron::platform
