#pragma once
#include <functional>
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
  // An item of a file that has not arrived yet: it keeps whether it was last
  // asked to play or to stop, and is told its wave when the file has come.
  explicit TWaveCollectionItem(std::string name);
  const std::string& Name() const { return name_; }
  bool Looped() const { return loop_; }
  void Play(bool wait);  // the game always passes false; it never waits
  void Stop();
  bool Playing() const;
  // The wave of an item made before its file arrived, named as in the file:
  // played now if the game had asked it to play (the game's clock has not
  // moved since).
  void Arrived(std::string name, bool loop, std::unique_ptr<SoundVoice> voice);

 private:
  std::string name_;
  bool loop_;
  std::unique_ptr<SoundVoice> voice_;
};

class TWaveCollection {
 public:
  TWaveCollection() = default;
  ~TWaveCollection();
  TWaveCollection(const TWaveCollection&) = delete;
  TWaveCollection& operator=(const TWaveCollection&) = delete;

  // Replaces the list. A file still on its way (SetFilesInTransit) is
  // awaited instead: the list is loaded when it has come (LoadArrivedWaveLists).
  void LoadFromFile(const std::string& fileName);
  void Assign(std::vector<WaveEntry> entries);
  // Ignores letter case; raises "Wave '%s' not found". While the file is
  // awaited, any name is found: the file's arrival tells whether it has it.
  TWaveCollectionItem* Find(const std::string& name);
  int Count() const { return int(items_.size()); }
  TWaveCollectionItem* operator[](int i) const { return items_[i].get(); }
  // The file name given to the last LoadFromFile, empty if none.
  const std::string& LoadedFile() const { return loadedFile_; }
  // The file's path while it is awaited, else empty.
  const std::string& AwaitedPath() const { return awaitedPath_; }
  // Loads the awaited file: the items the game has asked for get their waves.
  void LoadAwaited();

 private:
  void await(const std::string& path);
  void stopAwaiting();

  std::vector<std::unique_ptr<TWaveCollectionItem>> items_;
  std::string loadedFile_;
  std::string awaitedPath_;
};

// Tells which asset files are still on their way (a page's downloads); none
// when unset, as on the desktop.
void SetFilesInTransit(std::function<bool(const std::string& path)> inTransit);
// The files the wave lists await (as the game named them), in the order asked.
std::vector<std::string> AwaitedWaveFiles();
// Loads every awaited wave list whose file has arrived; true when none is
// awaited any more. A file that arrived broken raises as LoadFromFile does.
bool LoadArrivedWaveLists();

// Reads and checks a wave list file before the game asks for it, so that its
// LoadFromFile, in a frame, only hands the waves to the audio device: a page
// does this for each music file as its download arrives, between frames. A
// file that cannot be read is left to LoadFromFile, which says why.
void ReadWaveListAhead(const std::string& fileName);
// ReadWaveListAhead in parts, for a page that keeps each of its tasks short:
// the first call reads the file, each later one gets the device ready for
// waves of about `sampleBytes` (one at least); true once all are, or the
// file is found broken.
bool ReadWaveListAheadPart(const std::string& fileName, size_t sampleBytes);

class TDXWaveList {
 public:
  TWaveCollection Items;
};

// Every Play of any wave is reported here (the simulator's trace lists them).
class PlayLog {
 public:
  static std::vector<std::string>& started();
};
