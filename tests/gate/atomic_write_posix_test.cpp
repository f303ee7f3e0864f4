// An interrupt, a termination or a hang-up while the gate writes a file
// leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/harness.h"
#include "gate/atomic_write.h"

namespace tessaron::testing {
namespace {

// Names in `dir` other than `target`.
std::vector<std::string> left_beside(const std::string& dir, const std::string& target) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename() != target) names.push_back(e.path().filename().string());
  }
  return names;
}

TEST(AtomicWrite, SignalsDuringTheWriteLeaveNoTemporaryFile) {
  // A child that does nothing but replace the file, over and over, is
  // stopped by each signal in turn, most likely in the middle of a write;
  // wherever it is stopped, only the target remains.
  const std::string content(8 << 20, 'x');
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    FixtureTree tree;
    const std::string target = tree.path("baseline.json");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) (void)gate::write_file_atomically(target, content);
    }
    while (!std::filesystem::exists(target)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_EQ(left_beside(tree.root(), "baseline.json"), std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::file_size(target), content.size());
  }
}

}  // namespace
}  // namespace tessaron::testing
