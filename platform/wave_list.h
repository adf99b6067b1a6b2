#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_format.h"
#include "platform/audio.h"

// A wave loaded into the audio device. Its samples or stream live in the
// voice only; the item keeps no copy of its own.
class TWaveCollectionItem {
 public:
  TWaveCollectionItem(std::string name, bool loop, std::unique_ptr<SoundVoice> voice);
  const std::string& Name() const { return name_; }
  bool Looped() const { return loop_; }
  void Play(bool wait);  // the game always passes false; it never waits
  void Stop();
  bool Playing() const;

 private:
  std::string name_;
  bool loop_;
  std::unique_ptr<SoundVoice> voice_;
};

class TWaveCollection {
 public:
  void LoadFromFile(const std::string& fileName);  // replaces the list
  void Assign(std::vector<WaveEntry> entries);
  // Ignores letter case; raises "Wave '%s' not found".
  TWaveCollectionItem* Find(const std::string& name) const;
  int Count() const { return int(items_.size()); }
  TWaveCollectionItem* operator[](int i) const { return items_[i].get(); }
  // The file name given to the last LoadFromFile, empty if none.
  const std::string& LoadedFile() const { return loadedFile_; }

 private:
  std::vector<std::unique_ptr<TWaveCollectionItem>> items_;
  std::string loadedFile_;
};

// Reads and checks a wave list file before the game asks for it, so that its
// LoadFromFile, in a frame, only hands the waves to the audio device: a page
// does this for each music file as its download arrives, between frames. A
// file that cannot be read is left to LoadFromFile, which says why.
void ReadWaveListAhead(const std::string& fileName);

class TDXWaveList {
 public:
  TWaveCollection Items;
};

// Every Play of any wave is reported here (the simulator's trace lists them).
class PlayLog {
 public:
  static std::vector<std::string>& started();
};
