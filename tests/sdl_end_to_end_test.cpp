// The game program as a player meets it: a real window on the X server,
// driven by synthetic key presses from the logo into a game and back to the
// title, with the screen read back from the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_script.h"
#include "platform/png_writer.h"
#include "platform/surface.h"
#include "support/fixtures.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Region {
  const char* name;
  int x, y, width, height;
};
// Where the screens draw what identifies them, in game pixels (the window
// fills the 800 x 600 screen).
constexpr Region kLogo{"logo", 292, 228, 216, 144};
constexpr Region kTitle{"title", 292, 20, 216, 144};
constexpr Region kLifeIcon{"life icon", 700, 15, 30, 29};
constexpr Region kEnergyBar{"energy bar", 350, 15, 100, 20};

// The X server's screen, read as the player would see it.
class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (display_) XCloseDisplay(display_);
  }
  bool open() const { return display_ != nullptr; }

  TSurface grab() {
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes attrs{};
    XGetWindowAttributes(display_, root, &attrs);
    TSurface shot(attrs.width, attrs.height);
    XImage* image = XGetImage(display_, root, 0, 0, unsigned(attrs.width), unsigned(attrs.height),
                              AllPlanes, ZPixmap);
    if (!image) return shot;
    for (int y = 0; y < attrs.height; ++y)
      for (int x = 0; x < attrs.width; ++x)
        shot.Pixels()[size_t(y) * attrs.width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return shot;
  }

 private:
  Display* display_;
};

// The share of a region's pixels that are not black.
double LitShare(const TSurface& shot, const Region& r) {
  int lit = 0;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) lit += (shot.Pixel(x, y) & 0xF0F0F0) != 0;
  return double(lit) / (r.width * r.height);
}

double LitShareOfScreen(const TSurface& shot) {
  return LitShare(shot, {"screen", 0, 0, shot.Width(), shot.Height()});
}

// Loose on purpose: pictures are glowing text and shapes on black.
bool Lit(const TSurface& shot, const Region& r) {
  return LitShare(shot, r) > 0.05;
}
bool Dark(const TSurface& shot, const Region& r) {
  return LitShare(shot, r) < 0.005;
}

// Synthetic keys from the X server's test extension. A key is held for a
// few frames: a tap shorter than a frame could fall between two of them.
void Tap(const std::string& key) {
  const std::string command = "xdotool keydown " + key + " sleep 0.08 keyup " + key;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!screen_.open()) GTEST_SKIP() << "no X display";
    ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool is missing";
    errFile_ = dir_.file("err.txt");
    pid_ = fork();
    if (pid_ == 0) {
      if (!std::freopen(errFile_.c_str(), "w", stderr)) _exit(126);
      setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(TESSARIL_GAME, TESSARIL_GAME, "--window", "--data", TESSARIL_DATA_DIR,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid_, 0);
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);  // the window's close request
    int status = 0;
    for (int i = 0; i < 250 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      ADD_FAILURE() << "the game did not end when asked to close";
    }
  }

  std::string errors() const {
    std::ifstream in(errFile_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Grabs the screen until `seen` holds or `seconds` pass; the last grab is
  // kept for the checks and saved for people to look at.
  bool waitFor(const char* what, const std::function<bool(const TSurface&)>& seen, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    bool ok = false;
    do {
      last_ = std::make_unique<TSurface>(screen_.grab());
      ok = seen(*last_);
      if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (!ok && Clock::now() < end);
    WritePng(*last_, std::string(TESSARIL_TEST_OUTPUT_DIR) + "/end-to-end-" + what + ".png");
    return ok;
  }

  Screen screen_;
  TempDir dir_;
  std::string errFile_;
  pid_t pid_ = -1;
  std::unique_ptr<TSurface> last_;
};

TEST_F(EndToEnd, FromTheLogoIntoAGameAndBackToTheTitle) {
  ASSERT_TRUE(waitFor(
      "logo", [](const TSurface& s) { return Lit(s, kLogo); }, 30))
      << errors();
  EXPECT_TRUE(Dark(*last_, kTitle)) << LitShare(*last_, kTitle);

  ASSERT_TRUE(waitFor(
      "title", [](const TSurface& s) { return Lit(s, kTitle); }, 30))
      << errors();
  EXPECT_TRUE(Dark(*last_, kLifeIcon));
  EXPECT_GT(LitShareOfScreen(*last_), 0.01);

  // The menu has slid in once the title stands; Return chooses Start.
  auto inGame = [](const TSurface& s) { return Lit(s, kLifeIcon) && Lit(s, kEnergyBar); };
  const auto menuBy = Clock::now() + std::chrono::seconds(30);
  bool started = false;
  while (!started && Clock::now() < menuBy) {
    Tap("Return");
    started = waitFor("game", inGame, 1.5);
  }
  ASSERT_TRUE(started) << errors();
  // The level's first frame shows the head-up display alone: its sprites
  // are made after that frame's draw, and loading the level's music may
  // keep that picture up for a while on a slow machine.
  EXPECT_TRUE(waitFor(
      "game-layers", [](const TSurface& s) { return LitShareOfScreen(s) > 0.05; }, 20))
      << "the background layers scroll behind the fighter: " << LitShareOfScreen(*last_);

  // Escape counts once the fighter has flown in.
  auto onTitle = [](const TSurface& s) { return Lit(s, kTitle) && Dark(s, kLifeIcon); };
  const auto playBy = Clock::now() + std::chrono::seconds(30);
  bool back = false;
  while (!back && Clock::now() < playBy) {
    Tap("Escape");
    back = waitFor("title-again", onTitle, 1.0);
  }
  ASSERT_TRUE(back) << errors();
  EXPECT_EQ(errors(), "");
}

int LineCount(const std::string& path) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// A game that ends abruptly (killed, as by a crash) leaves its recording
// complete up to the last frame it ran: the simulator replays it to the same
// records the program wrote.
TEST(Record, AKilledGameLeavesItsRecordingUpToItsLastFrame) {
  TempDir dir;
  const std::string keys = dir.file("game.keys"), trace = dir.file("game.trace");
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(dir.file("err").c_str(), "w", stderr)) _exit(126);
    setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(TESSARIL_GAME, TESSARIL_GAME, "--window", "--data", TESSARIL_DATA_DIR, "--record",
          keys.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (LineCount(trace) < 400 && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  const int frames = LineCount(trace);
  ASSERT_GE(frames, 400);

  std::ifstream in(keys);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "every line written whole";
  int lastFrame = 0;
  for (const ScriptLine& line : ParseKeyScript(text, keys))
    lastFrame = std::max(lastFrame, line.frame);
  // An iteration's lines are written before its frame runs, its trace record after.
  EXPECT_GE(lastFrame, frames);
  EXPECT_LE(lastFrame, frames + 1);

  const SimRun sim =
      RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --keys " + keys + " --frames " +
             std::to_string(frames) + " --trace " + dir.file("sim.trace"));
  ASSERT_EQ(sim.status, 0) << sim.out;
  std::ifstream played(trace), simulated(dir.file("sim.trace"));
  std::string a, b;
  for (int f = 1; f <= frames; ++f) {
    ASSERT_TRUE(std::getline(played, a) && std::getline(simulated, b));
    ASSERT_EQ(a, b) << "first difference at frame " << f;
  }
}

// A recording cut inside its last line, as a game killed while writing it
// leaves it: the program says which line it leaves out and replays to the
// last whole line, as the simulator plays it.
TEST(Replay, ARecordingCutInsideItsLastLineReplaysToTheLastWholeLine) {
  constexpr int kWholeFrames = 40;
  TempDir dir;
  const std::string keys = dir.file("cut.keys");
  {
    std::ofstream out(keys);
    out << "clock 5000\n";
    for (int frame = 1; frame <= kWholeFrames; ++frame) out << frame << " lag 16\n";
    out << kWholeFrames + 1 << " lag 1";  // of "lag 16"
  }
  const std::string game = std::string(TESSARIL_GAME) + " --window --data " + TESSARIL_DATA_DIR +
                           " --replay " + keys + " --exit-at-end --trace " +
                           dir.file("game.trace") + " 2>" + dir.file("err");
  ASSERT_EQ(std::system(("SDL_AUDIODRIVER=dummy TESSARIL_NO_MESSAGE_BOX=1 " + game).c_str()), 0)
      << game;
  std::ifstream err(dir.file("err"));
  const std::string said(std::istreambuf_iterator<char>(err), {});
  const int tornLineNo = 1 + kWholeFrames + 1;
  EXPECT_NE(said.find("tessaril: " + keys + ":" + std::to_string(tornLineNo) +
                      ": left out: the last line has no line break (cut off while being "
                      "written)\n"),
            std::string::npos)
      << said;

  const SimRun sim =
      RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --keys " + keys + " --frames " +
             std::to_string(kWholeFrames) + " --trace " + dir.file("sim.trace"));
  ASSERT_EQ(sim.status, 0) << sim.out;
  std::ifstream played(dir.file("game.trace")), simulated(dir.file("sim.trace"));
  std::string a, b;
  int frames = 0;
  while (std::getline(simulated, b)) {
    ASSERT_TRUE(std::getline(played, a)) << "the replay stopped at frame " << frames;
    ++frames;
    ASSERT_EQ(a, b) << "first difference at frame " << frames;
  }
  EXPECT_FALSE(std::getline(played, a)) << "the replay played the torn line's frame";
  EXPECT_EQ(frames, kWholeFrames);
}

// The first seconds of the recorded level (the options page and the start
// of a game), watched in the window: the program replays it exactly as the
// simulator does, at the recording's pace, and ends with it.
TEST(Replay, TheWindowShowsTheRecordedGameAsTheSimulatorPlaysIt) {
  constexpr int kFrames = 900;
  TempDir dir;
  {
    std::ifstream in(std::string(TESSARIL_RECORDINGS_DIR) + "/level1.keys");
    std::ofstream out(dir.file("start.keys"));
    int lagSum = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string first, verb, arg;
      words >> first >> verb >> arg;
      const bool isFrame = !first.empty() && std::isdigit(static_cast<unsigned char>(first[0]));
      if (isFrame && std::stoi(first) > kFrames) break;
      if (isFrame && verb == "lag") lagSum += std::stoi(arg);
      out << line << "\n";
    }
    ASSERT_GT(lagSum, 10000) << "the recording is shorter than expected";
  }
  const std::string game = std::string(TESSARIL_GAME) + " --window --data " + TESSARIL_DATA_DIR +
                           " --replay " + dir.file("start.keys") + " --exit-at-end --trace " +
                           dir.file("game.trace") + " 2>" + dir.file("err");
  const auto start = Clock::now();
  ASSERT_EQ(std::system(("SDL_AUDIODRIVER=dummy TESSARIL_NO_MESSAGE_BOX=1 " + game).c_str()), 0)
      << game;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GT(seconds, 10.0) << "a replay plays at the recording's pace";

  const SimRun sim =
      RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --keys " + dir.file("start.keys") +
             " --frames " + std::to_string(kFrames) + " --trace " + dir.file("sim.trace"));
  ASSERT_EQ(sim.status, 0) << sim.out;
  std::ifstream played(dir.file("game.trace")), simulated(dir.file("sim.trace"));
  std::string a, b;
  int frames = 0;
  while (std::getline(simulated, b)) {
    ASSERT_TRUE(std::getline(played, a)) << "the replay stopped at frame " << frames;
    ++frames;
    ASSERT_EQ(a, b) << "first difference at frame " << frames;
  }
  EXPECT_FALSE(std::getline(played, a)) << "the replay went on past the recording";
  EXPECT_EQ(frames, kFrames);
}

// A replay's end: the last frame stays with a line under it until the
// player leaves; the trace is the simulator's all the same.
class ReplayEnd : public testing::Test {
 protected:
  static constexpr int kFrames = 60;
  // Where the line stands: its first words, and the band's far end past it.
  static constexpr Region kLineStart{"end line", 16, 572, 240, 24};
  static constexpr Region kBandEnd{"end band", 640, 570, 150, 30};

  void SetUp() override {
    std::ofstream out(keys_);
    out << "clock 0\n";
    for (int frame = 1; frame <= kFrames; ++frame) out << frame << " lag 16\n";
  }

  pid_t start(const std::vector<std::string>& extra) {
    std::vector<std::string> args{TESSARIL_GAME, "--window", "--data",  TESSARIL_DATA_DIR,
                                  "--replay",    keys_,      "--trace", trace_};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = fork();
    if (pid == 0) {
      if (!std::freopen(dir_.file("err").c_str(), "w", stderr)) _exit(126);
      setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(TESSARIL_GAME, argv.data());
      _exit(127);
    }
    return pid;
  }

  // The exit status once the program has ended, or -1 if it runs on after `seconds`.
  static int statusWithin(pid_t pid, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static bool lineShown(const TSurface& s) { return Lit(s, kLineStart) && Dark(s, kBandEnd); }

  void expectTheSimulatorsTrace() {
    const SimRun sim =
        RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --keys " + keys_ + " --frames " +
               std::to_string(kFrames) + " --trace " + dir_.file("sim.trace"));
    ASSERT_EQ(sim.status, 0) << sim.out;
    std::ifstream played(trace_), simulated(dir_.file("sim.trace"));
    const std::string a(std::istreambuf_iterator<char>(played), {});
    const std::string b(std::istreambuf_iterator<char>(simulated), {});
    EXPECT_EQ(LineCount(trace_), kFrames);
    EXPECT_EQ(a, b);
  }

  Screen screen_;
  TempDir dir_;
  const std::string keys_ = dir_.file("short.keys"), trace_ = dir_.file("game.trace");
};

TEST_F(ReplayEnd, ExitAtEndLeavesWithStatusZero) {
  const pid_t pid = start({"--exit-at-end"});
  ASSERT_GT(pid, 0);
  const int status = statusWithin(pid, 30);
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(status, 0);
  expectTheSimulatorsTrace();
}

TEST_F(ReplayEnd, TheLastFrameStaysWithTheEndLineUntilEscape) {
  if (!screen_.open()) GTEST_SKIP() << "no X display";
  ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool is missing";
  const pid_t pid = start({});
  ASSERT_GT(pid, 0);
  std::unique_ptr<TSurface> shot;
  const auto end = Clock::now() + std::chrono::seconds(30);
  do {
    shot = std::make_unique<TSurface>(screen_.grab());
    if (!lineShown(*shot)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (!lineShown(*shot) && Clock::now() < end);
  WritePng(*shot, std::string(TESSARIL_TEST_OUTPUT_DIR) + "/replay-end.png");
  EXPECT_TRUE(lineShown(*shot)) << LitShare(*shot, kLineStart) << " " << LitShare(*shot, kBandEnd);
  // Long past the recording's second, the program still waits for the player.
  EXPECT_EQ(statusWithin(pid, 1.5), -1) << "the replay's end closed the window";
  Tap("Escape");
  const int status = statusWithin(pid, 10);
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(status, 0) << "Escape leaves";
  expectTheSimulatorsTrace();
}

}  // namespace
