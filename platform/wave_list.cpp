/*
 * Loads lists of waves into the audio device as playable voices and finds them by name.
 * ReadWaveListAhead stores parsed lists under their resolved path; LoadFromFile resolves the path
 * the same way, takes a stored list if there is one and otherwise reads the file. A stored list
 * stays for later loads, so LoadFromFile does not notice a change on disk.
 */
#include "platform/wave_list.h"

#include <strings.h>

#include <exception>
#include <map>

#include "platform/asset_path.h"

TWaveCollectionItem::TWaveCollectionItem(std::string name, bool loop,
                                         std::unique_ptr<SoundVoice> voice)
    : name_(std::move(name)), loop_(loop), voice_(std::move(voice)) {}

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

void TWaveCollection::LoadFromFile(const std::string& fileName) {
  const std::string path = ResolveAssetPath(fileName);
  const auto ahead = WaveListsReadAhead().find(path);
  Assign(ahead != WaveListsReadAhead().end() ? ahead->second : readWaveList(path));
  // Assign clears loadedFile_, so the name is set after it and stays empty if loading a voice
  // throws.
  loadedFile_ = fileName;
}

void TWaveCollection::Assign(std::vector<WaveEntry> entries) {
  items_.clear();  // frees the old voices before the new ones load
  loadedFile_.clear();
  AudioDevice& device = GetAudioDevice();
  for (WaveEntry& e : entries) {
    // The name and loop flag are taken out before e is moved into the device.
    std::string name = e.name;
    const bool loop = e.loop;
    auto voice = device.load(std::move(e));
    items_.push_back(
        std::make_unique<TWaveCollectionItem>(std::move(name), loop, std::move(voice)));
  }
}

TWaveCollectionItem* TWaveCollection::Find(const std::string& name) const {
  // Among duplicate names the first wins; the pointer is valid until the list is next replaced.
  for (const auto& item : items_)
    if (strcasecmp(item->Name().c_str(), name.c_str()) == 0) return item.get();
  throw EPlatformError("Wave '" + name + "' not found");
}

std::vector<std::string>& PlayLog::started() {
  static std::vector<std::string> log;
  return log;
}
