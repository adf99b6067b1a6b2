#include "platform/wave_list.h"

#include <strings.h>

#include "platform/asset_path.h"

TWaveCollectionItem::TWaveCollectionItem(WaveEntry entry, std::unique_ptr<SoundVoice> voice)
    : entry_(std::move(entry)), voice_(std::move(voice)) {}

void TWaveCollectionItem::Play(bool /*wait*/) {
  PlayLog::started().push_back(entry_.name);
  voice_->play(entry_.loop);
}

void TWaveCollectionItem::Stop() {
  voice_->stop();
}
bool TWaveCollectionItem::Playing() const {
  return voice_->playing();
}

void TWaveCollection::LoadFromFile(const std::string& fileName) {
  Assign(readWaveList(ResolveAssetPath(fileName)));
  loadedFile_ = fileName;
}

void TWaveCollection::Assign(std::vector<WaveEntry> entries) {
  items_.clear();  // frees the old voices before the new ones load
  loadedFile_.clear();
  AudioDevice& device = GetAudioDevice();
  for (WaveEntry& e : entries) {
    auto voice = device.load(e);
    items_.push_back(std::make_unique<TWaveCollectionItem>(std::move(e), std::move(voice)));
  }
}

TWaveCollectionItem* TWaveCollection::Find(const std::string& name) const {
  for (const auto& item : items_)
    if (strcasecmp(item->Name().c_str(), name.c_str()) == 0) return item.get();
  throw EPlatformError("Wave '" + name + "' not found");
}

std::vector<std::string>& PlayLog::started() {
  static std::vector<std::string> log;
  return log;
}
