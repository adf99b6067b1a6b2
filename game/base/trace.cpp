#include "game/base/trace.h"

#include <cmath>
#include <cstdio>

#include "game/base/state.h"
#include "platform/number_format.h"
#include "platform/wave_list.h"

namespace {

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
  return ShortestDecimal(v);
}

}  // namespace

std::string TraceRecord(TForm1& form, int frame, int64_t clockMs,
                        const std::vector<std::string>& sounds) {
  std::string out;
  out.reserve(4096);
  out += "{\"frame\":" + std::to_string(frame);
  out += ",\"clock\":" + std::to_string(clockMs) + ",\"state\":{";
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
  for (const TSprite* s : form.DXSprite.Engine->Sprites()) {
    if (!first) out += ',';
    first = false;
    const TPictureCollectionItem* image = s->ShownImage();
    out += "{\"class\":" + JsonString(s->TraceName());
    out += ",\"x\":" + JsonNumber(s->X) + ",\"y\":" + JsonNumber(s->Y);
    out += ",\"z\":" + std::to_string(s->Z) + ",\"w\":" + std::to_string(s->Width) +
           ",\"h\":" + std::to_string(s->Height);
    out += ",\"image\":" + (image ? JsonString(image->Name()) : std::string("null"));
    out += ",\"pattern\":" + std::to_string(s->ShownPattern());
    out += std::string(",\"collisioned\":") + (s->Collisioned ? "true" : "false") + "}";
  }
  out += "],\"sounds\":[";
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (i) out += ',';
    out += JsonString(sounds[i]);
  }
  out += "],\"music\":{\"loaded\":";
  const TWaveCollection& music = form.DXMusikList.Items;
  bool playing = false;
  for (int i = 0; i < music.Count(); ++i) playing = playing || music[i]->Playing();
  out += music.LoadedFile().empty() ? std::string("null") : JsonString(music.LoadedFile());
  out += std::string(",\"playing\":") + (playing ? "true" : "false") + "}";
  out += std::string(",\"gegner_timer\":{\"enabled\":") +
         (form.GegnerT.Enabled() ? "true" : "false") +
         ",\"interval\":" + std::to_string(form.GegnerT.Interval()) + "}";
  out += std::string(",\"frame_clock_enabled\":") + (form.DXTimer.Enabled ? "true" : "false");
  out += "}";
  return out;
}
