// Recorded games: the window's keys as key lines, and the program's loop on
// real (here: scripted, uneven) time giving the game exactly what the
// simulator gives it for the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/base/form.h"
#include "game/base/state.h"
#include "game/base/trace.h"
#include "game/top/startup.h"
#include "platform/application.h"
#include "platform/asset_path.h"
#include "platform/audio.h"
#include "platform/headless_backend.h"
#include "platform/key_script.h"
#include "platform/random.h"
#include "platform/text_rasterizer.h"
#include "platform/wave_list.h"
#include "support/fixtures.h"
#include "support/param_name.h"

namespace {

// What the window's devices do: the keyboard's keys (Down, Repeat, Up), a
// pad's button standing for a key (PadDown, PadUp), the window losing the
// keyboard (FocusLost).
struct WindowEvent {
  enum Kind { Down, Repeat, Up, PadDown, PadUp, FocusLost, Type, Close, Hide, Show };
  // Only UnevenWindow looks at the time; the capture cases deliver their events in list order and
  // leave it 0.
  int64_t atMs = 0;
  Kind kind = Down;
  // Key::Count stands for no bound key, and is the default for events that have none, such as
  // Close.
  Key key = Key::Count;
  char character = 0;
};

constexpr int32_t kPad = 0;

// Reported as the real backends report it: through the devices' KeyHolders,
// a game key going down with its first holder and up with its last.
void Deliver(const WindowEvent& e, const FormEvents& events, KeyHolders& devices) {
  const KeyHolders::Source keyboardKey{KeyHolders::kKeyboard, int32_t(e.key)};
  const KeyHolders::Source padButton{kPad, int32_t(e.key)};
  auto press = [&](KeyHolders::Source source) {
    if (devices.press(source, e.key)) events.keyChanged(e.key, true);
    events.keyDown(VirtualKeyCode(e.key));
  };
  auto release = [&](KeyHolders::Source source) {
    if (const std::optional<Key> up = devices.release(source)) events.keyChanged(*up, false);
  };
  switch (e.kind) {
    case WindowEvent::Down:
      press(keyboardKey);
      break;
    case WindowEvent::PadDown:
      press(padButton);
      break;
    case WindowEvent::Repeat:
      events.keyDown(VirtualKeyCode(e.key));
      break;
    case WindowEvent::Up:
      release(keyboardKey);
      break;
    case WindowEvent::PadUp:
      release(padButton);
      break;
    case WindowEvent::FocusLost:
      for (Key key : devices.releaseAll()) events.keyChanged(key, false);
      break;
    case WindowEvent::Type:
      events.keyPress(e.character);
      break;
    case WindowEvent::Close:
      events.closeRequested();
      break;
    case WindowEvent::Hide:
    case WindowEvent::Show:
      break;
  }
}

struct CaptureCase {
  std::string name;
  std::vector<WindowEvent> events;
  // Expected text with frame 7, the number the test stamps on each line.
  std::vector<std::string> lines;
};

class KeyCapture : public testing::TestWithParam<CaptureCase> {};

TEST_P(KeyCapture, TurnsWindowEventsIntoKeyLines) {
  KeyHolders devices;
  KeyLineCapture capture(devices);
  const FormEvents events = capture.events([] {});
  for (const WindowEvent& e : GetParam().events) Deliver(e, events, devices);
  std::vector<std::string> got;
  for (ScriptLine line : capture.take()) {
    line.frame = 7;
    got.push_back(FormatScriptLine(line));
  }
  EXPECT_EQ(got, GetParam().lines);
  EXPECT_TRUE(capture.take().empty());
}

WindowEvent Ev(WindowEvent::Kind kind, Key key) {
  return {0, kind, key, 0};
}
WindowEvent Typed(char c) {
  return {0, WindowEvent::Type, Key::Count, c};
}
// A key-down event of a key the game does not bind ('A').
WindowEvent Unbound() {
  // Sent as a repeat so that only keyDown is called; there is no key whose state could change.
  return {0, WindowEvent::Repeat, Key::Count, 0};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCapture,
    testing::Values(
        CaptureCase{"PressAndRelease",
                    {Ev(WindowEvent::Down, Key::Space), Ev(WindowEvent::Up, Key::Space)},
                    {"7 down Space", "7 up Space"}},
        CaptureCase{"RepeatsOfAHeldKeyAreDownLines",
                    {Ev(WindowEvent::Down, Key::Escape), Ev(WindowEvent::Repeat, Key::Escape),
                     Ev(WindowEvent::Repeat, Key::Escape), Ev(WindowEvent::Up, Key::Escape)},
                    {"7 down Escape", "7 down Escape", "7 down Escape", "7 up Escape"}},
        CaptureCase{"KeyDownOfAKeyNotHeldIsLeftOut", {Ev(WindowEvent::Repeat, Key::Return)}, {}},
        CaptureCase{"UnboundKeysAreLeftOut", {Unbound()}, {}},
        CaptureCase{"TypedCharacters",
                    {Ev(WindowEvent::Down, Key::P), Typed('p'), Ev(WindowEvent::Up, Key::P),
                     Typed('P'), Typed('\r'), Typed(' '), Typed('#'), Typed('\x1b')},
                    {"7 down P", "7 press p", "7 up P", "7 press P"}},
        CaptureCase{"ASecondDeviceOnAHeldKeyIsADownLineAndItsReleaseNone",
                    {Ev(WindowEvent::Down, Key::Space), Ev(WindowEvent::PadDown, Key::Space),
                     Ev(WindowEvent::PadUp, Key::Space), Ev(WindowEvent::Repeat, Key::Space),
                     Ev(WindowEvent::Up, Key::Space)},
                    {"7 down Space", "7 down Space", "7 down Space", "7 up Space"}},
        CaptureCase{"AFocusLossLetsGoOfEveryDevicesKeys",
                    {Ev(WindowEvent::Down, Key::Up), Ev(WindowEvent::PadDown, Key::Left),
                     Ev(WindowEvent::FocusLost, Key::Count), Ev(WindowEvent::Repeat, Key::Up),
                     Ev(WindowEvent::Up, Key::Up)},
                    {"7 down Up", "7 down Left", "7 up Up", "7 up Left"}},
        CaptureCase{"OrderIsKept",
                    {Ev(WindowEvent::Down, Key::Left), Ev(WindowEvent::Down, Key::Up),
                     Ev(WindowEvent::Up, Key::Left), Ev(WindowEvent::Repeat, Key::Up)},
                    {"7 down Left", "7 down Up", "7 up Left", "7 down Up"}}),
    ByName());

TEST(KeyScriptFormat, EveryLineReadsBackAsItWasWritten) {
  std::vector<ScriptLine> lines;
  // Walks the whole enum, so a key added later without a name that can be written and read back
  // fails here.
  for (int k = 0; k < int(Key::Count); ++k) {
    ScriptLine down;
    down.frame = k + 1;
    down.key = Key(k);
    lines.push_back(down);
    ScriptLine up = down;
    up.kind = ScriptLine::Kind::Up;
    lines.push_back(up);
  }
  ScriptLine press;
  press.frame = 40;
  press.kind = ScriptLine::Kind::Press;
  press.character = 'p';
  ScriptLine lag;
  lag.frame = 41;
  lag.kind = ScriptLine::Kind::Lag;
  lag.lagMs = 347;
  lines.push_back(press);
  lines.push_back(lag);
  // The clock line is parsed into an entry of its own at index 0. That is why one more line comes
  // back than was put in, and why the comparison below is shifted by one.
  std::string text = "clock 86399999\n";
  for (const ScriptLine& l : lines) text += FormatScriptLine(l) + "\n";
  const std::vector<ScriptLine> back = ParseKeyScript(text, "round-trip");
  ASSERT_EQ(back.size(), lines.size() + 1);
  EXPECT_EQ(back[0].kind, ScriptLine::Kind::Clock);
  EXPECT_EQ(back[0].clockMs, 86399999);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(FormatScriptLine(back[i + 1]), FormatScriptLine(lines[i]));
    EXPECT_EQ(back[i + 1].frame, lines[i].frame);
  }
}

// A window on a clock of its own that runs unevenly: every wait ends a
// little late, now and then very late, and the scripted events arrive when
// their time has come.
class UnevenWindow : public HeadlessBackend {
 public:
  explicit UnevenWindow(std::vector<WindowEvent> script) : script_(std::move(script)) {}

  void pumpEvents(const FormEvents& events) override {
    while (next_ < script_.size() && script_[next_].atMs <= now()) {
      const WindowEvent& e = script_[next_++];
      if (e.kind == WindowEvent::Hide) setCanDraw(false);
      if (e.kind == WindowEvent::Show) setCanDraw(true);
      Deliver(e, events, devices_);
    }
  }
  const KeyHolders& keyHolders() const override { return devices_; }
  void waitEvents(int64_t untilMs) override {
    int64_t late = int64_t(rng_() % 3);
    if (rng_() % 53 == 0) late += 40 + int64_t(rng_() % 200);
    now_ = std::max(now_, untilMs) + late;
  }

 private:
  std::vector<WindowEvent> script_;
  size_t next_ = 0;
  KeyHolders devices_;
  // A fixed seed gives the same delays on each run, so a failure can be repeated.
  std::mt19937 rng_{20261218};
};

std::vector<WindowEvent> AGame() {
  using E = WindowEvent;
  // P at 12000 pauses and P at 13500 resumes, with Space still held throughout. Close comes last
  // and ends the loop, for which the test sets no number of frames.
  std::vector<E> s = {{6500, E::Down, Key::Return},
                      {6580, E::Up, Key::Return},
                      {8000, E::Down, Key::Space},
                      {9000, E::Down, Key::Up},
                      {9400, E::Up, Key::Up},
                      {12000, E::Down, Key::P},
                      {12000, E::Type, Key::Count, 'p'},
                      {12060, E::Up, Key::P},
                      {13500, E::Down, Key::P},
                      {13500, E::Type, Key::Count, 'p'},
                      {13530, E::Up, Key::P},
                      {15000, E::Hide},
                      {15800, E::Show},
                      {20000, E::Down, Key::Down},
                      {20300, E::Up, Key::Down},
                      {21000, E::Down, Key::M},
                      {22500, E::Up, Key::M},
                      {27000, E::Up, Key::Space},
                      {28000, E::Down, Key::Escape},
                      {28000, E::Repeat, Key::Escape},
                      {28040, E::Up, Key::Escape},
                      {31000, E::Close}};
  // The keyboard repeats a held Space as key-downs.
  for (int64_t t = 8500; t < 27000; t += 33) s.push_back({t, E::Repeat, Key::Space});
  // Must be stable: events of the same millisecond keep their written order. Otherwise the repeat
  // of Escape at 28000 could come before its press and be dropped as a key not held.
  std::stable_sort(s.begin(), s.end(), [](const E& a, const E& b) { return a.atMs < b.atMs; });
  return s;
}

constexpr int64_t kStartClock = 36'000'000;

// A game the program's loop played on an uneven window: each iteration's
// trace record, and the recording it wrote.
struct PlayedGame {
  std::vector<std::string> trace;
  std::string recording;
};

// The program's loop, as game/main.cpp sets it up, on a window that runs unevenly.
PlayedGame PlayOnAnUnevenWindow(const TempDir& dir, std::vector<WindowEvent> script) {
  PlayedGame played;
  UnevenWindow window(std::move(script));
  ManualClock gameClock(kStartClock);
  SetAssetDirectory(dir.path().string());
  std::FILE* record = std::tmpfile();
  EXPECT_NE(record, nullptr);
  if (!record) return played;
  {
    GameStartup game(window, gameClock, MakeSilentAudioDevice());
    TForm1& form = game.form();
    RunOptions run;
    run.realClock = &window;
    run.gameClock = &gameClock;
    run.record = record;
    run.afterIteration = [&](int iteration) {
      played.trace.push_back(TraceRecord(form, iteration, gameClock.now(), PlayLog::started()));
    };
    Application.Run(form.DXTimer, form.DXDraw, form.Events(), run);
  }
  std::rewind(record);
  for (int c; (c = std::fgetc(record)) != EOF;) played.recording += char(c);
  std::fclose(record);
  SetAssetDirectory("");
  return played;
}

// The simulator, given only the recording, gives the game what the loop gave it.
void ExpectTheSimulatorReplays(const TempDir& dir, const PlayedGame& played) {
  SimOptions options;
  options.dataDir = dir.path().string();
  options.frames = int(played.trace.size());
  options.script = ParseKeyScript(played.recording, "recording");
  options.startClockMs = kStartClock;
  ASSERT_NE(played.recording.find("clock 36000000\n"), std::string::npos);
  Simulator sim(std::move(options));
  for (size_t i = 0; i < played.trace.size(); ++i) {
    sim.step();
    ASSERT_EQ(sim.traceRecord(), played.trace[i]) << "first difference at iteration " << i + 1;
  }
}

TEST(RecordedGame, TheLoopOnUnevenTimeRecordsWhatTheSimulatorReplays) {
  TempDir dir;
  WriteFixtureData(dir);
  const PlayedGame game = PlayOnAnUnevenWindow(dir, AGame());
  const std::vector<std::string>& played = game.trace;
  ASSERT_GT(played.size(), 1500u);
  int paused = 0, inPlay = 0, timerOn = 0, enemies = 0;
  for (const std::string& r : played) {
    paused += r.find("\"frame_clock_enabled\":false") != std::string::npos;
    inPlay += r.find("\"GameScreen\":5,") != std::string::npos;
    timerOn += r.find("\"gegner_timer\":{\"enabled\":true") != std::string::npos;
    enemies += r.find("\"class\":\"TG") != std::string::npos;
  }
  // The script reached what makes a replay hard: wave-timer ticks that
  // reseed the generator, a pause, frames of play.
  EXPECT_GT(paused, 60);
  EXPECT_GT(inPlay, 600);
  EXPECT_GT(timerOn, 300);
  EXPECT_GT(enemies, 100);
  EXPECT_EQ(played.back().find("\"GameScreen\":5,"), std::string::npos) << "left with Escape";
  ExpectTheSimulatorReplays(dir, game);
}

// The key lines of a recording, without their frame numbers.
std::vector<std::string> KeyLinesOf(const std::string& recording) {
  std::vector<std::string> lines;
  for (const ScriptLine& line : ParseKeyScript(recording, "recording")) {
    if (line.kind != ScriptLine::Kind::Down && line.kind != ScriptLine::Kind::Up) continue;
    ScriptLine unnumbered = line;
    unnumbered.frame = 0;
    lines.push_back(FormatScriptLine(unnumbered));
  }
  return lines;
}

// Fire held on a pad and then on the keyboard too (which repeats it), the
// pad letting go first; then an arrow on the keyboard and another on the pad
// when the window loses the keyboard. What is held is the devices' record
// alone: the recording, the game and the replay all follow it.
TEST(RecordedGame, TwoDevicesOnOneKeyAndAFocusLossReplayAsPlayed) {
  using E = WindowEvent;
  constexpr int64_t kRepeatFrom = 8500, kRepeatUntil = 10000, kRepeatEveryMs = 33;
  std::vector<E> script = {{6500, E::Down, Key::Return},
                           {6580, E::Up, Key::Return},
                           {8000, E::PadDown, Key::Space},
                           {kRepeatFrom, E::Down, Key::Space},
                           {9000, E::PadUp, Key::Space},
                           {kRepeatUntil, E::Up, Key::Space},
                           {11000, E::Down, Key::Up},
                           {11000, E::PadDown, Key::Left},
                           {11500, E::FocusLost},
                           {11600, E::Repeat, Key::Up},
                           {12000, E::Up, Key::Up},
                           {12000, E::PadUp, Key::Left},
                           {13000, E::Down, Key::Escape},
                           {13040, E::Up, Key::Escape},
                           {15000, E::Close}};
  int repeats = 0;
  for (int64_t t = kRepeatFrom + kRepeatEveryMs; t < kRepeatUntil; t += kRepeatEveryMs, ++repeats)
    script.push_back({t, E::Repeat, Key::Space});
  std::stable_sort(script.begin(), script.end(),
                   [](const E& a, const E& b) { return a.atMs < b.atMs; });
  TempDir dir;
  WriteFixtureData(dir);
  const PlayedGame game = PlayOnAnUnevenWindow(dir, script);

  std::vector<std::string> expected = {"0 down Return", "0 up Return", "0 down Space",
                                       "0 down Space"};  // the keyboard's press of a held key
  expected.insert(expected.end(), size_t(repeats), "0 down Space");
  // The pad's release leaves Space to the keyboard; the focus loss lets go
  // of both arrows, and what comes after it of them is no key line.
  for (const char* line : {"0 up Space", "0 down Up", "0 down Left", "0 up Up", "0 up Left",
                           "0 down Escape", "0 up Escape"})
    expected.push_back(line);
  EXPECT_EQ(KeyLinesOf(game.recording), expected);
  int inPlay = 0;
  for (const std::string& r : game.trace)
    inPlay += r.find("\"GameScreen\":5,") != std::string::npos;
  EXPECT_GT(inPlay, 100) << "the script reached play";
  ExpectTheSimulatorReplays(dir, game);
}

}  // namespace
