/*
 * Reads, writes, applies and captures key scripts. ParseKeyScript sets a torn last line aside,
 * checks each remaining line and returns them ordered by frame; ApplyScriptLine hands one such
 * line to a form's handlers. In the other direction, KeyLineCapture supplies handlers that queue
 * events as lines until take() collects them, and FormatScriptLine turns a line into text. Input
 * that cannot be used raises std::invalid_argument, to which the parser adds the origin and line
 * number.
 */
#include "platform/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/asset_format.h"
#include "platform/file_names.h"

namespace {

// The recorder ends every line with a line break and flushes it, so a last
// line without one is what a crash or a full disk left of a line being
// written: "9241 lag 16" may have become "9241 lag 1".
struct TornLine {
  size_t wholeLinesEnd;  // the text up to here is whole lines
  int lineNo;            // the torn line's number; 0: none, or nothing but blanks and a comment
};

// Splits off whatever follows the last line break. For "1 down Up\n5 la" the whole lines end at 10
// and the torn line is number 2. A tail of blanks or a comment loses nothing by being cut, so the
// full text then counts as whole.
TornLine FindTornLine(const std::string& text) {
  const size_t lastBreak = text.rfind('\n');
  const size_t end = lastBreak == std::string::npos ? 0 : lastBreak + 1;
  // Without a '#', find returns npos and the count stays larger than the tail, so substr runs to
  // the end of the text.
  const std::string tail = text.substr(end, text.find('#', end) - end);
  const bool holdsWords = std::any_of(tail.begin(), tail.end(), [](char c) {
    return !std::isspace(static_cast<unsigned char>(c));
  });
  if (!holdsWords) return {text.size(), 0};
  const auto breaks = std::count(text.begin(), text.begin() + ptrdiff_t(end), '\n');
  return {end, int(breaks) + 1};
}

}  // namespace

int64_t ParseInteger(const std::string& text, const std::string& what, int64_t minimum,
                     int64_t maximum) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Two messages: a number outside the limits, or too big for int64_t, gets the range, while
  // "12x", "+5" or an empty text is no whole number. In "12x" parsing stops at the x, so ptr falls
  // short of end.
  if (ec == std::errc::result_out_of_range ||
      (ec == std::errc() && ptr == end && !text.empty() && (value < minimum || value > maximum)))
    throw std::invalid_argument(what + " must be from " + std::to_string(minimum) + " to " +
                                std::to_string(maximum) + ", got '" + text + "'");
  if (ec != std::errc() || ptr != end || text.empty())
    throw std::invalid_argument(what + " must be a whole number, got '" + text + "'");
  return value;
}

std::string ReadKeyFile(const std::string& path) {
  std::error_code ignored;
  // An error while asking counts as "not a directory"; the read below then reports the trouble.
  if (std::filesystem::is_directory(PathFromUtf8(path), ignored))
    throw std::invalid_argument(path + ": is a directory");
  try {
    const std::vector<uint8_t> bytes = readWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
  } catch (const EPlatformError& e) {
    // Rethrown as the type the parser raises, so a caller can handle an unreadable file and a bad
    // line alike.
    throw std::invalid_argument(e.what());
  }
}

std::vector<ScriptLine> ParseKeyScript(const std::string& text, const std::string& origin) {
  return ParseKeyScript(text, origin, [](const std::string& warning) {
    std::fprintf(stderr, "%s\n", warning.c_str());
  });
}

std::vector<ScriptLine> ParseKeyScript(const std::string& text, const std::string& origin,
                                       const std::function<void(const std::string&)>& warn) {
  const TornLine torn = FindTornLine(text);
  std::vector<ScriptLine> lines;
  // Only whole lines are parsed, so a torn line can neither raise an error nor pass as valid with
  // a shortened number.
  std::istringstream in(text.substr(0, torn.wholeLinesEnd));
  std::string raw;
  int lineNo = 0;
  bool haveClock = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    const auto hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string frame, verb, arg, extra;
    // Skipped lines were already counted, so the numbers in messages match the file.
    if (!(words >> frame)) continue;  // blank or comment
    const std::string where = origin + ":" + std::to_string(lineNo) + ": ";
    ScriptLine line;
    if (frame == "clock") {
      if (!(words >> arg) || (words >> extra))
        throw std::invalid_argument(where + "expected 'clock MS'");
      if (haveClock) throw std::invalid_argument(where + "a second clock line");
      haveClock = true;
      line.kind = ScriptLine::Kind::Clock;
      try {
        line.clockMs = ParseInteger(arg, "the clock", 0, kMaxStartClockMs);
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(where + e.what());
      }
      lines.push_back(line);
      continue;
    }
    // Reading one word too many must fail; that is how trailing text such as "5 down Up Up" is
    // refused.
    if (!(words >> verb >> arg) || (words >> extra))
      throw std::invalid_argument(where + "expected 'FRAME down|up|press|lag ARG' or 'clock MS'");
    try {
      // The cast cannot lose anything: kMaxFrames is 2^31 - 1. Starting at 1 keeps frame 0 for the
      // clock line alone.
      line.frame = int(ParseInteger(frame, "the frame number", 1, kMaxFrames));
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(where + e.what());
    }
    if (verb == "down" || verb == "up") {
      const auto key = KeyByName(arg);
      if (!key) throw std::invalid_argument(where + "unknown key '" + arg + "'");
      line.kind = verb == "down" ? ScriptLine::Kind::Down : ScriptLine::Kind::Up;
      line.key = *key;
    } else if (verb == "press") {
      if (arg.size() != 1) throw std::invalid_argument(where + "press takes one character");
      line.kind = ScriptLine::Kind::Press;
      line.character = arg[0];
    } else if (verb == "lag") {
      line.kind = ScriptLine::Kind::Lag;
      try {
        line.lagMs = int(ParseInteger(arg, "the lag", 1, kMaxFrameMs));
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(where + e.what());
      }
    } else {
      throw std::invalid_argument(where + "unknown action '" + verb + "'");
    }
    lines.push_back(line);
  }
  // The sort must be stable, since "5 down H" and "5 up H" act in the order written. A clock line
  // has frame 0 and so comes first, wherever it stood in the text.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  // Reached only when all whole lines parsed; an error among them is raised without this warning.
  if (torn.lineNo)
    warn(origin + ":" + std::to_string(torn.lineNo) +
         ": left out: the last line has no line break (cut off while being written)");
  return lines;
}

bool CanScriptPress(char c) {
  // Words are split at blanks and '#' starts a comment.
  return std::isgraph(static_cast<unsigned char>(c)) && c != '#';
}

std::string FormatScriptLine(const ScriptLine& line) {
  std::string frame = std::to_string(line.frame);
  switch (line.kind) {
    case ScriptLine::Kind::Down:
      return frame + " down " + KeyName(line.key);
    case ScriptLine::Kind::Up:
      return frame + " up " + KeyName(line.key);
    case ScriptLine::Kind::Press:
      return frame + " press " + std::string(1, line.character);
    case ScriptLine::Kind::Lag:
      return frame + " lag " + std::to_string(line.lagMs);
    case ScriptLine::Kind::Clock:
      return "clock " + std::to_string(line.clockMs);
  }
  return frame;
}

// Each handler may be empty and is then passed over. For a down line keyChanged comes before
// keyDown, the order KeyLineCapture relies on to fold the pair into one line. Lag and clock lines
// carry no event for a form.
void ApplyScriptLine(const ScriptLine& line, const FormEvents& events) {
  switch (line.kind) {
    case ScriptLine::Kind::Down:
      if (events.keyChanged) events.keyChanged(line.key, true);
      if (events.keyDown) events.keyDown(VirtualKeyCode(line.key));
      break;
    case ScriptLine::Kind::Up:
      if (events.keyChanged) events.keyChanged(line.key, false);
      break;
    case ScriptLine::Kind::Press:
      if (events.keyPress) events.keyPress(line.character);
      break;
    case ScriptLine::Kind::Lag:
    case ScriptLine::Kind::Clock:
      break;
  }
}

// The handlers hold a pointer to this object, so it must outlive them and stay where it is.
FormEvents KeyLineCapture::events(std::function<void()> closeRequested) {
  FormEvents e;
  e.keyChanged = [this](Key key, bool down) { keyChanged(key, down); };
  e.keyDown = [this](uint16_t virtualKey) { keyDown(virtualKey); };
  e.keyPress = [this](char c) {
    // Cleared even for a character that is then dropped. Were it left set after a press line is
    // added, keyDown would compare against the press line instead of the down line.
    awaitingKeyDown_ = false;
    if (!CanScriptPress(c)) return;
    ScriptLine line;
    line.kind = ScriptLine::Kind::Press;
    line.character = c;
    lines_.push_back(line);
  };
  e.closeRequested = std::move(closeRequested);
  return e;
}

void KeyLineCapture::keyChanged(Key key, bool down) {
  ScriptLine line;
  line.kind = down ? ScriptLine::Kind::Down : ScriptLine::Kind::Up;
  line.key = key;
  lines_.push_back(line);
  awaitingKeyDown_ = down;
}

// Holding H shows both cases: keyChanged adds a down line, the first key-down matches it and is
// swallowed, and a repeated key-down finds nothing awaited and adds a second down line because the
// devices still hold H.
void KeyLineCapture::keyDown(uint16_t virtualKey) {
  // A down line brings its own key-down event.
  if (awaitingKeyDown_ && VirtualKeyCode(lines_.back().key) == virtualKey) {
    awaitingKeyDown_ = false;
    return;
  }
  awaitingKeyDown_ = false;
  // A key-down of a held key: another down line. Any other key-down has no
  // line to go in; the game binds no such key.
  for (const KeyRow& row : kKeyTable) {
    // A virtual key code alone is not enough: without a device holding the key, the event is
    // dropped.
    if (row.virtualKey != virtualKey || !devices_.held(row.key)) continue;
    ScriptLine line;
    line.kind = ScriptLine::Kind::Down;
    line.key = row.key;
    lines_.push_back(line);
    return;
  }
}

// Swapping empties the queue for the next call. The flag has to be cleared with it, because
// keyDown reads lines_.back() while it is set, and the queue is now empty.
std::vector<ScriptLine> KeyLineCapture::take() {
  std::vector<ScriptLine> lines;
  lines.swap(lines_);
  awaitingKeyDown_ = false;
  return lines;
}
