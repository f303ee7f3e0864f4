// run_binary on POSIX systems: fork, exec and poll.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "e2e/harness.h"

namespace tessaron::testing {

// Runs a child process with all three standard streams on pipes and collects its output and
// status. One poll loop feeds the input and drains both outputs together, since a child blocked on
// a full pipe would otherwise never finish. The child is waited for only after that loop ends.
std::string directory_read_error() { return "Is a directory (os error 21)"; }

bool posix_system() { return true; }

RunOutput run_binary(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& input) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // pipe and FD_CLOEXEC, not pipe2, which macOS lacks.
  for (int* p : {in_pipe, out_pipe, err_pipe}) {
    // Without close-on-exec the child would keep a copy of the write end of its own input and
    // never see it end. The copies dup2 makes do not carry the flag, so 0, 1 and 2 stay open.
    if (::pipe(p) != 0 || ::fcntl(p[0], F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(p[1], F_SETFD, FD_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    // 126 and 127 reach the caller as ordinary exit statuses. The directory changes first, so a
    // relative binary path is looked up from cwd.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // The child may stop reading early; its closed end must not kill us.
  struct sigaction ignore {
  }, previous{};
  // Set after the fork, because an ignored signal would stay ignored in the child across exec.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  RunOutput result;
  size_t sent = 0;
  int in_fd = in_pipe[1];
  if (input.empty()) {
    ::close(in_fd);
    // poll skips negative descriptors, which is how a finished stream leaves the set.
    in_fd = -1;
  } else {
    ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  char buf[65536];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = ::write(fds[2].fd, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      // Any other error, such as EPIPE from a child that closed its input, drops the rest of the
      // input.
      if (n < 0 && errno != EAGAIN && errno != EINTR) sent = input.size();
      if (sent == input.size()) {
        ::close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  if (fds[2].fd >= 0) ::close(fds[2].fd);
  ::sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tessaron::testing
