// Runs before any test: the per-user configuration and data directories of every test
// program point into the build tree, so no test can touch the user's own settings.
#include <cstdlib>
#include <string>

namespace {

struct TestHome {
  TestHome() {
    const std::string home = TORMIX_TEST_HOME;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  }
};

const TestHome kTestHome;

}  // namespace
