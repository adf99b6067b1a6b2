#pragma once
// Small asset fixtures written on the fly, and a game session on them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_format.h"
#include "support/pictures.h"
#include "tools/sim/simulator.h"

ImageEntry SolidImage(const std::string& name, int w, int h, int patterns, uint32_t argb);
WaveEntry ShortWave(const std::string& name, bool loop, int milliseconds);
// The same sound as ShortWave, encoded as an Ogg Vorbis item.
WaveEntry ShortVorbisWave(const std::string& name, bool loop, int milliseconds);
// ShortVorbisWave's stream, and the name of the file that holds it where the
// build has no encoder (tests/windows/write_fixture_vorbis.cpp writes them).
std::vector<uint8_t> EncodeShortVorbis(int milliseconds);
std::string ShortVorbisFileName(int milliseconds);

// A fresh directory under the system's temp dir, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes Grafik.dxg, Sound.dxw and the five music files: every picture name
// the game uses as a small solid block (tests that look at pixels add their
// own), the six effects (PCM) and a looping Vorbis "Musik" in each music
// file, as the real data has them.
void WriteFixtureData(const TempDir& dir, const std::vector<ImageEntry>& extraImages = {});

// The simulator program run with `args`: its exit status and everything it
// printed (stdout and stderr).
struct SimRun {
  int status;
  std::string out;
};
SimRun RunSim(const std::string& args);

// Runs the game headless on fixture data.
class GameSession {
 public:
  explicit GameSession(std::vector<ScriptLine> script = {}, int frameMs = 16);
  Simulator& sim() { return *sim_; }
  TForm1& form() { return sim_->form(); }
  void frames(int n);  // runs n iterations
  // Runs until pred() holds or `limit` iterations have passed; returns pred().
  template <typename Pred>
  bool runUntil(Pred pred, int limit) {
    for (int i = 0; i < limit && !pred(); ++i) sim_->step();
    return pred();
  }

 private:
  TempDir dir_;
  std::unique_ptr<Simulator> sim_;
};
