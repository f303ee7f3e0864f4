// scripts/install-build-deps checks the CMake version, not only that CMake
// is there: run with a stand-in cmake (and apt-get, which must not be
// reached when nothing is missing) first on PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

TEST(InstallBuildDeps, ChecksTheCMakeVersion) {
  const std::string script = std::string(TESSARON_SOURCE_DIR) + "/scripts/install-build-deps";
  struct Case {
    std::string cmake_version;  // what the stand-in cmake prints
    std::string apt;            // what the stand-in apt-get does
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"3.25.1", "exit 1", 0, "", ""},
      {"4.0.2", "exit 1", 0, "", ""},
      {"3.31.6", "exit 1", 0, "", ""},
      // Too old: installing is tried; the package manager has nothing newer.
      {"3.18.4", "exit 0", 1, "install-build-deps: installing cmake (CMake 3.18.4 found; 3.25 or newer is needed)\n",
       "install-build-deps: CMake 3.18.4 is older than 3.25, which building tessaron needs; this system's "
       "packages do not have a newer one: install CMake 3.25 or newer by hand (Debian 12 and Ubuntu 23.04 have "
       "it)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmake_version);
    FixtureTree tree;
    tree.write("bin/cmake", "#!/bin/sh\necho 'cmake version " + c.cmake_version + "'\n");
    tree.write("bin/apt-get", "#!/bin/sh\n" + c.apt + "\n");
    tree.write("bin/sudo", "#!/bin/sh\n\"$@\"\n");
    tree.write("bin/make", "#!/bin/sh\n");
    tree.write("bin/c++", "#!/bin/sh\n");
    for (const char* tool : {"cmake", "apt-get", "sudo", "make", "c++"}) {
      ASSERT_EQ(::chmod(tree.path(std::string("bin/") + tool).c_str(), 0755), 0);
    }
    RunOutput r = run_binary(
        "/bin/sh", {"-c", "PATH=\"$1/bin:/usr/bin:/bin\" exec sh \"$2\"", "sh", tree.root(), script}, tree.root());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace tessaron::testing
