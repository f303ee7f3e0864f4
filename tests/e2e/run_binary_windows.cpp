// run_binary on Windows: CreateProcessW with three pipes, a thread for each
// of standard input and standard error.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

// Starts a child process with its standard streams on three pipes and returns its output and exit
// code. Arguments are widened from UTF-8 and quoted into one command line. The calling thread then
// reads standard output while two others write the input and read standard error, so no full pipe
// stalls the child; the process is waited for once all three are done.
std::wstring widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// One argument quoted as CommandLineToArgvW reads it back.
void append_quoted(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  // An empty argument needs quotes, or it would vanish from the line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote, so one backslash and a quote become three backslashes and a quote.
    if (c == L'"')
      line.append(backslashes * 2 + 1, L'\\');
    else
      line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // A run at the end is doubled too, or its last backslash would escape the closing quote.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

void read_all(HANDLE from, std::string& into) {
  char buf[65536];
  DWORD n = 0;
  while (::ReadFile(from, buf, sizeof buf, &n, nullptr) && n > 0) into.append(buf, n);
}

}  // namespace

std::string directory_read_error() { return "Permission denied (os error 13)"; }

bool posix_system() { return false; }

RunOutput run_binary(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& input) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  if (!::CreatePipe(&in_read, &in_write, &inherit, 0) || !::CreatePipe(&out_read, &out_write, &inherit, 0) ||
      !::CreatePipe(&err_read, &err_write, &inherit, 0)) {
    throw std::runtime_error("pipe failed");
  }
  // Only the child's ends are inherited.
  ::SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  std::wstring line;
  append_quoted(line, widen(binary));
  for (const std::string& a : args) append_quoted(line, widen(a));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  const std::wstring dir = widen(cwd);
  // The line is passed as a writable buffer because CreateProcessW may change it. The parent's
  // copies of the child's ends are closed right after, as the reads below end only when no write
  // end is left open.
  const BOOL started = ::CreateProcessW(widen(binary).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        dir.empty() ? nullptr : dir.c_str(), &startup, &process);
  ::CloseHandle(in_read);
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  RunOutput result;
  if (!started) {
    ::CloseHandle(in_write);
    ::CloseHandle(out_read);
    ::CloseHandle(err_read);
    // A process that cannot start is reported as a status, not thrown.
    result.status = 127;
    return result;
  }
  std::thread feeder([&] {
    size_t sent = 0;
    while (sent < input.size()) {
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(input.size() - sent, 1 << 20));
      // A child that closes its input early ends the feeding, and the rest is dropped.
      if (!::WriteFile(in_write, input.data() + sent, want, &n, nullptr)) break;
      sent += n;
    }
    ::CloseHandle(in_write);
  });
  std::thread errors([&] { read_all(err_read, result.err); });
  read_all(out_read, result.out);
  // The threads hold references to input and result, so both must end before result is returned.
  feeder.join();
  errors.join();
  ::CloseHandle(out_read);
  ::CloseHandle(err_read);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  result.status = static_cast<int>(code);
  return result;
}

}  // namespace tessaron::testing
