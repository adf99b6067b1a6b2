// The game program itself in a real window (run under Xvfb).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/fixtures.h"

namespace {

struct Child {
  pid_t pid = -1;
  std::string errFile;
};

Child StartGame(const std::string& workDir, const std::string& errFile,
                const std::string& program = TESSARIL_GAME) {
  Child c;
  c.errFile = errFile;
  c.pid = fork();
  if (c.pid == 0) {
    if (chdir(workDir.c_str()) != 0) _exit(126);
    FILE* err = freopen(errFile.c_str(), "w", stderr);
    (void)err;
    setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return c;
}

// Waits up to `seconds` for the child; returns its exit status, or -1.
int WaitFor(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GameProgram, RunsAndEndsCleanlyWhenClosed) {
  TempDir dir;
  Child game = StartGame(TESSARIL_DATA_DIR, dir.file("err.txt"));
  ASSERT_GT(game.pid, 0);
  EXPECT_EQ(WaitFor(game.pid, 2.0), -1) << "ended early: " << Slurp(game.errFile);
  kill(game.pid, SIGTERM);  // arrives as the window's close request
  const int status = WaitFor(game.pid, 5.0);
  if (status == -1) kill(game.pid, SIGKILL);
  EXPECT_EQ(status, 0) << Slurp(game.errFile);
}

TEST(GameProgram, AMissingDataFileIsNamedAndEndsTheProgram) {
  // A copy of the program with no data beside it or in its working directory.
  TempDir dir;
  std::filesystem::copy_file(TESSARIL_GAME, dir.file("tessaril"));
  Child game = StartGame(dir.path().string(), dir.file("err.txt"), dir.file("tessaril"));
  const int status = WaitFor(game.pid, 10.0);
  if (status == -1) kill(game.pid, SIGKILL);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  const std::string err = Slurp(game.errFile);
  EXPECT_NE(err.find("Sound.dxw"), std::string::npos) << err;
}

}  // namespace
