// Ctrl-C during a device operation, sent to the program as a user's terminal sends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <sstream>
#include <thread>

#include "cli/Command.h"
#include "tests/support/TempDirectory.h"

extern char** environ;

namespace tormix::cli {
namespace {

// The program with its standard error on a pipe the test reads line by line.
class RunningCli {
 public:
  explicit RunningCli(const std::vector<std::string>& words, const std::string& out) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string program = std::string(TORMIX_PROGRAM_DIR) + "/tormix-cli";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    err_ = fdopen(pipeEnds[0], "r");
  }
  ~RunningCli() {
    if (err_) fclose(err_);
  }

  // Reads standard error until a line holds `text`; false when the program ends first.
  bool WaitForLine(const std::string& text) {
    char line[512];
    while (fgets(line, sizeof line, err_)) {
      errText_ += line;
      if (std::string(line).find(text) != std::string::npos) return true;
    }
    return false;
  }
  void Interrupt() { kill(pid_, SIGINT); }
  // The exit status, once the program has ended; -1 when a signal ended it.
  int Wait() {
    char line[512];
    while (fgets(line, sizeof line, err_)) errText_ += line;
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Err() const { return errText_; }

 private:
  pid_t pid_ = -1;
  FILE* err_ = nullptr;
  std::string errText_;
};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Interrupt, CtrlCBreaksAProgramAsCancelDoesAndKeepsWhatWasWritten) {
  tormix::fixtures::TempDirectory directory;
  std::string image(2048, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i % 251);
  std::ofstream(directory.File("image.bin"), std::ios::binary) << image;
  // On the wall clock's pace, a 24C16 takes seconds to program: time enough to interrupt.
  RunningCli cli({"program", "24C16", "-i", directory.File("image.bin"), "--chip-image", directory.File("chip.bin"),
                  "--pacing", "realtime"},
                 directory.File("out.txt"));
  ASSERT_TRUE(cli.WaitForLine("Programming...")) << cli.Err();
  // Give the run a moment on the wall clock to write its first locations (it writes one
  // every few milliseconds), so that the break comes in the middle of the operation even on
  // a loaded machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  cli.Interrupt();
  EXPECT_EQ(cli.Wait(), kExitDeviceFailure) << cli.Err();
  EXPECT_NE(cli.Err().find("Programming... User Break"), std::string::npos) << cli.Err();
  EXPECT_EQ(Contents(directory.File("out.txt")).rfind("Programming: User Break  Device: 24C16 Range: 0 - 7FF", 0), 0u);

  // The chip holds the image up to where the break came, and is erased from there.
  const std::string chip = Contents(directory.File("chip.bin"));
  ASSERT_EQ(chip.size(), image.size());
  std::size_t written = 0;
  while (written < chip.size() && chip[written] == image[written]) ++written;
  EXPECT_GT(written, 0u) << "the locations written before the break are kept";
  EXPECT_LT(written, chip.size()) << "the break came before the end";
  EXPECT_EQ(chip.find_first_not_of('\xFF', written), std::string::npos) << "from byte " << written;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()), {}), 3)
      << "image, chip and output only";
}

TEST(Interrupt, CtrlCStopsAScript) {
  tormix::fixtures::TempDirectory directory;
  std::ofstream(directory.File("spin.usc")) << "begin AddMsgDebug('go'); while True do Wait(1000); end.";
  RunningCli cli({"script", directory.File("spin.usc"), "--pacing", "realtime"}, directory.File("out.txt"));
  // The pane's lines reach the file as they come; the script runs once "go" is there.
  for (int tries = 0; tries < 1000 && Contents(directory.File("out.txt")).find("go\n") == std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  cli.Interrupt();
  EXPECT_EQ(cli.Wait(), kExitDeviceFailure) << cli.Err();
  EXPECT_EQ(Contents(directory.File("out.txt")), "Succesfully compiled\ngo\nSuccessfully executed\n");
}

}  // namespace
}  // namespace tormix::cli
