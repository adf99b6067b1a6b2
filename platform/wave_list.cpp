#include "platform/wave_list.h"

#include <strings.h>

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

void TWaveCollection::LoadFromFile(const std::string& fileName) {
  Assign(readWaveList(ResolveAssetPath(fileName)));
  loadedFile_ = fileName;
}

void TWaveCollection::Assign(std::vector<WaveEntry> entries) {
  items_.clear();  // frees the old voices before the new ones load
  loadedFile_.clear();
  AudioDevice& device = GetAudioDevice();
  for (WaveEntry& e : entries) {
    std::string name = e.name;
    const bool loop = e.loop;
    auto voice = device.load(std::move(e));
    items_.push_back(
        std::make_unique<TWaveCollectionItem>(std::move(name), loop, std::move(voice)));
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
