#include "platform/wave_list.h"

#include <strings.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <map>

#include "platform/asset_path.h"

namespace {

// The voice of an item whose file has not arrived: silent, and playing to
// the game from the moment it is asked to until it is asked to stop. The
// file arrives before the game's clock moves on, so that is what the wave
// itself would say then.
class AwaitedVoice : public SoundVoice {
 public:
  // Its length is not known yet: as long as can be, so it plays while asked to.
  AwaitedVoice() : SoundVoice(std::numeric_limits<int64_t>::max(), nullptr) {}

 protected:
  void start(bool /*loop*/) override {}
  void halt() override {}
};

}  // namespace

TWaveCollectionItem::TWaveCollectionItem(std::string name, bool loop,
                                         std::unique_ptr<SoundVoice> voice)
    : name_(std::move(name)), loop_(loop), voice_(std::move(voice)) {}

TWaveCollectionItem::TWaveCollectionItem(std::string name)
    : TWaveCollectionItem(std::move(name), false, std::make_unique<AwaitedVoice>()) {}

void TWaveCollectionItem::Arrived(std::string name, bool loop, std::unique_ptr<SoundVoice> voice) {
  const bool asked = voice_->playing();
  name_ = std::move(name);
  loop_ = loop;
  voice_ = std::move(voice);
  if (asked) voice_->play(loop_);
}

void TWaveCollectionItem::Play(bool /*wait*/) {
  PlayLog::started().push_back(name_);
  voice_->play(loop_);
}

void TWaveCollectionItem::Stop() {
  voice_->stop();
}
bool TWaveCollectionItem::Playing() const {
  return voice_->playing();
}

namespace {

// The wave lists read ahead, by path. A music file is loaded again and
// again, so each load takes a copy (which shares the music's stream).
std::map<std::string, std::vector<WaveEntry>>& WaveListsReadAhead() {
  static std::map<std::string, std::vector<WaveEntry>> lists;
  return lists;
}

std::function<bool(const std::string&)>& FilesInTransit() {
  static std::function<bool(const std::string&)> inTransit;
  return inTransit;
}

bool InTransit(const std::string& path) {
  return FilesInTransit() && FilesInTransit()(path);
}

// The lists awaiting their files, in the order they began to.
std::vector<TWaveCollection*>& AwaitingLists() {
  static std::vector<TWaveCollection*> lists;
  return lists;
}

std::vector<WaveEntry> ReadWaveListOrTakeAhead(const std::string& path) {
  const auto ahead = WaveListsReadAhead().find(path);
  return ahead != WaveListsReadAhead().end() ? ahead->second : readWaveList(path);
}

bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

void ReadWaveListAhead(const std::string& fileName) {
  const std::string path = ResolveAssetPath(fileName);
  try {
    const std::vector<WaveEntry>& waves = WaveListsReadAhead()[path] = readWaveList(path);
    for (const WaveEntry& wave : waves) GetAudioDevice().prepare(wave);
  } catch (const std::exception&) {
    // Also drops a list that was stored before prepare() failed, so LoadFromFile reads the file
    // itself.
    WaveListsReadAhead().erase(path);
  }
}

TWaveCollection::~TWaveCollection() {
  stopAwaiting();
}

bool ReadWaveListAheadPart(const std::string& fileName, size_t sampleBytes) {
  // How many waves of each list being read in parts the device is ready for.
  static std::map<std::string, size_t> prepared;
  const std::string path = ResolveAssetPath(fileName);
  const auto at = prepared.find(path);
  if (at == prepared.end()) {
    try {
      WaveListsReadAhead()[path] = readWaveList(path);
    } catch (const std::exception&) {
      WaveListsReadAhead().erase(path);
      return true;
    }
    prepared[path] = 0;
    return false;
  }
  const std::vector<WaveEntry>& waves = WaveListsReadAhead()[path];
  size_t done = 0;
  while (at->second < waves.size() && (done == 0 || done < sampleBytes)) {
    const WaveEntry& wave = waves[at->second++];
    GetAudioDevice().prepare(wave);
    done += std::max<size_t>(1, wave.samples.size() * sizeof(int16_t) + wave.vorbis.size());
  }
  if (at->second < waves.size()) return false;
  prepared.erase(at);
  return true;
}

void TWaveCollection::LoadFromFile(const std::string& fileName) {
  const std::string path = ResolveAssetPath(fileName);
  if (InTransit(path)) {
    Assign({});
    await(path);
  } else {
    Assign(ReadWaveListOrTakeAhead(path));
  }
  loadedFile_ = fileName;
}

void TWaveCollection::await(const std::string& path) {
  awaitedPath_ = path;
  AwaitingLists().push_back(this);
}

void TWaveCollection::stopAwaiting() {
  if (awaitedPath_.empty()) return;
  awaitedPath_.clear();
  std::erase(AwaitingLists(), this);
}

void TWaveCollection::LoadAwaited() {
  const std::string path = awaitedPath_;
  stopAwaiting();
  std::vector<WaveEntry> entries = ReadWaveListOrTakeAhead(path);
  // Every wave is loaded before any asked for plays, as in a frame that
  // loads the file and then plays from it.
  std::vector<std::unique_ptr<TWaveCollectionItem>> asked;
  asked.swap(items_);
  struct Arrival {
    TWaveCollectionItem* item;
    std::string name;
    bool loop;
    std::unique_ptr<SoundVoice> voice;
  };
  std::vector<Arrival> arrivals;
  AudioDevice& device = GetAudioDevice();
  for (WaveEntry& e : entries) {
    std::string name = e.name;
    const bool loop = e.loop;
    auto voice = device.load(std::move(e));
    const auto wanted = std::find_if(asked.begin(), asked.end(), [&name](const auto& item) {
      return SameName(item->Name(), name);
    });
    if (wanted == asked.end()) {
      items_.push_back(
          std::make_unique<TWaveCollectionItem>(std::move(name), loop, std::move(voice)));
      continue;
    }
    arrivals.push_back({wanted->get(), std::move(name), loop, std::move(voice)});
    items_.push_back(std::move(*wanted));
    asked.erase(wanted);
  }
  if (!asked.empty()) throw EPlatformError("Wave '" + asked.front()->Name() + "' not found");
  for (Arrival& a : arrivals) a.item->Arrived(std::move(a.name), a.loop, std::move(a.voice));
}

void TWaveCollection::Assign(std::vector<WaveEntry> entries) {
  items_.clear();  // frees the old voices before the new ones load
  loadedFile_.clear();
  stopAwaiting();
  AudioDevice& device = GetAudioDevice();
  for (WaveEntry& e : entries) {
    std::string name = e.name;
    const bool loop = e.loop;
    auto voice = device.load(std::move(e));
    items_.push_back(
        std::make_unique<TWaveCollectionItem>(std::move(name), loop, std::move(voice)));
  }
}

TWaveCollectionItem* TWaveCollection::Find(const std::string& name) {
  for (const auto& item : items_)
    if (SameName(item->Name(), name)) return item.get();
  if (awaitedPath_.empty()) throw EPlatformError("Wave '" + name + "' not found");
  items_.push_back(std::make_unique<TWaveCollectionItem>(name));
  return items_.back().get();
}

void SetFilesInTransit(std::function<bool(const std::string& path)> inTransit) {
  FilesInTransit() = std::move(inTransit);
}

std::vector<std::string> AwaitedWaveFiles() {
  std::vector<std::string> files;
  for (const TWaveCollection* list : AwaitingLists()) files.push_back(list->LoadedFile());
  return files;
}

bool LoadArrivedWaveLists() {
  std::vector<TWaveCollection*>& lists = AwaitingLists();
  for (size_t i = 0; i < lists.size();) {
    if (InTransit(lists[i]->AwaitedPath())) {
      ++i;
      continue;
    }
    lists[i]->LoadAwaited();  // leaves the list, also when it raises
  }
  return lists.empty();
}

std::vector<std::string>& PlayLog::started() {
  static std::vector<std::string> log;
  return log;
}
