#include "tools/sim/simulator.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "platform/application.h"
#include "platform/asset_path.h"
#include "platform/audio.h"
#include "platform/png_writer.h"
#include "platform/random.h"
#include "platform/text_ttf.h"
#include "platform/wave_list.h"

namespace {

struct KeyName {
  const char* name;
  Key key;
};

constexpr KeyName kKeyNames[] = {
    {"Up", Key::Up},       {"Down", Key::Down},     {"Left", Key::Left}, {"Right", Key::Right},
    {"H", Key::H},         {"J", Key::J},           {"K", Key::K},       {"L", Key::L},
    {"KP2", Key::KP2},     {"KP4", Key::KP4},       {"KP6", Key::KP6},   {"KP8", Key::KP8},
    {"Space", Key::Space}, {"Return", Key::Return}, {"M", Key::M},       {"Escape", Key::Escape},
    {"P", Key::P},         {"F2", Key::F2},
};

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (uint8_t(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ptr);
}

std::string ClassName(const TSprite& sprite) {
  const char* mangled = typeid(sprite).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace

int64_t ParseInteger(const std::string& text, const std::string& what, int64_t minimum,
                     int64_t maximum) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc::result_out_of_range ||
      (ec == std::errc() && ptr == end && !text.empty() && (value < minimum || value > maximum)))
    throw std::invalid_argument(what + " must be from " + std::to_string(minimum) + " to " +
                                std::to_string(maximum) + ", got '" + text + "'");
  if (ec != std::errc() || ptr != end || text.empty())
    throw std::invalid_argument(what + " must be a whole number, got '" + text + "'");
  return value;
}

int64_t StartClock(const SimOptions& options) {
  if (options.startClockMs) return *options.startClockMs;
  for (const ScriptLine& line : options.script)
    if (line.kind == ScriptLine::Kind::Clock) return line.clockMs;
  return 0;
}

std::optional<Key> KeyByName(const std::string& name) {
  for (const KeyName& k : kKeyNames)
    if (name == k.name) return k.key;
  return std::nullopt;
}

std::vector<ScriptLine> ParseKeyScript(const std::string& text, const std::string& origin) {
  std::vector<ScriptLine> lines;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  bool haveClock = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    const auto hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string frame, verb, arg, extra;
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
    if (!(words >> verb >> arg) || (words >> extra))
      throw std::invalid_argument(where + "expected 'FRAME down|up|press|lag ARG' or 'clock MS'");
    try {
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
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  return lines;
}

StateAssignment ParseAssignment(const std::string& text) {
  const auto colon = text.find(':'), equals = text.find('=');
  if (colon == std::string::npos || equals == std::string::npos || equals < colon)
    throw std::invalid_argument("--set expects F:NAME=VALUE, got '" + text + "'");
  StateAssignment a;
  a.frame = int(ParseInteger(text.substr(0, colon), "--set's frame number", 1, kMaxFrames));
  const std::string name = text.substr(colon + 1, equals - colon - 1);
  a.variable = FindStateVariable(name);
  if (!a.variable) throw std::invalid_argument("--set: unknown game-state variable '" + name + "'");
  a.value = ParseInteger(text.substr(equals + 1), "--set " + name, a.variable->minimum(),
                         a.variable->maximum());
  return a;
}

ScreenshotRequest ParseScreenshot(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size())
    throw std::invalid_argument("--screenshot expects F:PATH.png, got '" + text + "'");
  ScreenshotRequest r;
  r.frame = int(ParseInteger(text.substr(0, colon), "--screenshot's frame number", 1, kMaxFrames));
  r.path = text.substr(colon + 1);
  return r;
}

Simulator::Simulator(SimOptions options)
    : options_(std::move(options)), backend_(StartClock(options_)), lagMs_(options_.frameMs) {
  // A fresh process: game state, generator and application as at start.
  ResetGameState();
  RandSeed = 0;
  Application.Reset();
  PlayLog::started().clear();
  SetClock(&backend_);
  SetBackend(&backend_);
  audio_ = MakeSilentAudioDevice();
  SetAudioDevice(audio_.get());
  text_ = MakeTtfTextRasterizer();
  SetTextRasterizer(text_.get());
  SetAssetDirectory(options_.dataDir);
  form_ = std::make_unique<TForm1>();
  Form1 = form_.get();
  form_->FormCreate();
}

Simulator::~Simulator() {
  form_.reset();
  Form1 = nullptr;
  SetTextRasterizer(nullptr);
  SetAudioDevice(nullptr);
  SetBackend(nullptr);
  SetClock(nullptr);
  SetAssetDirectory("");
}

bool Simulator::terminated() const {
  return Application.Terminated();
}

void Simulator::step() {
  const int frame = ++iteration_;
  PlayLog::started().clear();
  for (const ScriptLine& line : options_.script)
    if (line.frame == frame && line.kind == ScriptLine::Kind::Lag) lagMs_ = line.lagMs;

  // Window timers tick between frames at their due times, once each at most.
  const int64_t frameTime = backend_.nowMs() + lagMs_;
  const std::vector<TTimer*> timers = TTimer::All();
  std::vector<TTimer*> due;
  for (TTimer* t : timers)
    if (t->Enabled() && t->DueMs() <= frameTime) due.push_back(t);
  std::stable_sort(due.begin(), due.end(),
                   [](const TTimer* a, const TTimer* b) { return a->DueMs() < b->DueMs(); });
  for (TTimer* t : due) {
    const auto& live = TTimer::All();
    if (std::find(live.begin(), live.end(), t) == live.end()) continue;
    if (t->DueMs() > backend_.nowMs()) backend_.advance(t->DueMs() - backend_.nowMs());
    t->Service(backend_.nowMs());
  }
  backend_.advance(frameTime - backend_.nowMs());

  const FormEvents events = form_->Events();
  for (const ScriptLine& line : options_.script) {
    if (line.frame != frame) continue;
    switch (line.kind) {
      case ScriptLine::Kind::Down:
        events.keyChanged(line.key, true);
        events.keyDown(VirtualKeyCode(line.key));
        break;
      case ScriptLine::Kind::Up:
        events.keyChanged(line.key, false);
        break;
      case ScriptLine::Kind::Press:
        events.keyPress(line.character);
        break;
      case ScriptLine::Kind::Lag:
      case ScriptLine::Kind::Clock:
        break;
    }
  }
  for (const StateAssignment& a : options_.assignments)
    if (a.frame == frame) a.variable->set(a.value);

  if (form_->DXTimer.Enabled && !terminated()) form_->DXTimerTimer(lagMs_);

  for (const ScreenshotRequest& shot : options_.screenshots)
    if (shot.frame == frame) WritePng(form_->DXDraw.Surface, shot.path);
  sounds_ = PlayLog::started();
}

void Simulator::run(std::ostream* trace) {
  while (!finished()) {
    step();
    if (trace) *trace << traceRecord() << '\n';
  }
  if (trace) trace->flush();
}

std::string Simulator::traceRecord() const {
  std::string out;
  out.reserve(4096);
  out += "{\"frame\":" + std::to_string(iteration_);
  out += ",\"clock\":" + std::to_string(backend_.now()) + ",\"state\":{";
  bool first = true;
  for (const StateVariable& v : StateVariables()) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += v.name;
    out += "\":" + std::to_string(v.get());
  }
  out += "},\"sprites\":[";
  first = true;
  for (const TSprite* s : form_->DXSprite.Engine->Sprites()) {
    if (!first) out += ',';
    first = false;
    const TPictureCollectionItem* image = s->ShownImage();
    out += "{\"class\":" + JsonString(ClassName(*s));
    out += ",\"x\":" + JsonNumber(s->X) + ",\"y\":" + JsonNumber(s->Y);
    out += ",\"z\":" + std::to_string(s->Z) + ",\"w\":" + std::to_string(s->Width) +
           ",\"h\":" + std::to_string(s->Height);
    out += ",\"image\":" + (image ? JsonString(image->Name()) : std::string("null"));
    out += ",\"pattern\":" + std::to_string(s->ShownPattern());
    out += std::string(",\"collisioned\":") + (s->Collisioned ? "true" : "false") + "}";
  }
  out += "],\"sounds\":[";
  for (size_t i = 0; i < sounds_.size(); ++i) out += (i ? "," : "") + JsonString(sounds_[i]);
  out += "],\"music\":{\"loaded\":";
  const TWaveCollection& music = form_->DXMusikList.Items;
  bool playing = false;
  for (int i = 0; i < music.Count(); ++i) playing = playing || music[i]->Playing();
  out += music.LoadedFile().empty() ? std::string("null") : JsonString(music.LoadedFile());
  out += std::string(",\"playing\":") + (playing ? "true" : "false") + "}";
  out += std::string(",\"gegner_timer\":{\"enabled\":") +
         (form_->GegnerT.Enabled() ? "true" : "false") +
         ",\"interval\":" + std::to_string(form_->GegnerT.Interval()) + "}";
  out += std::string(",\"frame_clock_enabled\":") + (form_->DXTimer.Enabled ? "true" : "false");
  out += "}";
  return out;
}
