#pragma once
// Key scripts: the keys of a game frame by frame, as the simulator reads them
// and the program records and replays them. A line acts just before frame F:
// `F down KEY`, `F up KEY`, `F press CHAR`, `F lag MS`; and `clock MS`, the
// clock before the first frame.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"

struct ScriptLine {
  enum class Kind { Down, Up, Press, Lag, Clock };
  int frame = 0;  // 0 on a clock line: it sets the clock before the first frame
  Kind kind = Kind::Down;
  Key key = Key::Count;
  char character = 0;
  int lagMs = 0;
  int64_t clockMs = 0;
};

// What the simulator accepts. Frame numbers (--frames, key lines, --set,
// --screenshot) fit the frame counter; a frame lasts at most a minute; the
// start clock leaves room for the longest run at the longest frames and for
// every timer's due time: 10^18 + (2^31 - 1) * 60000 + (2^31 - 1) is far
// below 2^63.
inline constexpr int64_t kMaxFrames = 2'147'483'647;
inline constexpr int64_t kMaxFrameMs = 60'000;
inline constexpr int64_t kMaxStartClockMs = 1'000'000'000'000'000'000;

// A decimal integer from `minimum` to `maximum`; `what` names it in the error.
int64_t ParseInteger(const std::string& text, const std::string& what, int64_t minimum,
                     int64_t maximum);

// The whole of a key file; a directory or a file that cannot be read raises
// std::invalid_argument naming the file, instead of giving an empty script.
std::string ReadKeyFile(const std::string& path);
// Raises std::invalid_argument with a one-line message naming origin:line.
// Every line ends with a line break: a last line without one was cut off
// while being written, and is left out with a one-line warning naming
// origin:line, passed to `warn` (or written to stderr).
std::vector<ScriptLine> ParseKeyScript(const std::string& text, const std::string& origin);
std::vector<ScriptLine> ParseKeyScript(const std::string& text, const std::string& origin,
                                       const std::function<void(const std::string&)>& warn);
// One line of a key file, without the line break.
std::string FormatScriptLine(const ScriptLine& line);
// Whether a key file can hold a press of this character.
bool CanScriptPress(char c);

// Hands a key line to the form: a down line is the key going down and its
// key-down event, an up line its release, a press line the typed character.
void ApplyScriptLine(const ScriptLine& line, const FormEvents& events);

// Turns the window's key events into key lines, so that the game sees
// exactly what a replay of the lines gives it. Events a key file cannot hold
// are left out: key-downs of keys the game does not bind and typed
// characters that are not printable. A key-down of a key the devices hold
// (an auto-repeat, or a second device pressing it) is another down line:
// what is held it reads from the devices' KeyHolders, which send the events.
class KeyLineCapture {
 public:
  explicit KeyLineCapture(const KeyHolders& devices) : devices_(devices) {}
  // `closeRequested` is passed through as it is.
  FormEvents events(std::function<void()> closeRequested);
  // The lines captured since the last call, frame numbers left 0.
  std::vector<ScriptLine> take();

 private:
  void keyChanged(Key key, bool down);
  void keyDown(uint16_t virtualKey);
  const KeyHolders& devices_;
  std::vector<ScriptLine> lines_;
  // The last line is a down line whose key-down event has not come yet.
  bool awaitingKeyDown_ = false;
};
