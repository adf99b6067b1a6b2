#include "platform/image_list.h"

#include <strings.h>

#include "platform/asset_path.h"

const uint32_t* TPictureCollectionItem::PatternPixels(int pattern) const {
  const int count = entry_.patternCount;
  if (count <= 0) return entry_.pixels.data();
  pattern %= count;
  if (pattern < 0) pattern += count;
  return entry_.pixels.data() + size_t(pattern) * entry_.patternWidth;
}

void TPictureCollectionItem::Draw(TSurface& dest, int x, int y, int pattern) const {
  if (entry_.patternCount <= 0) return;
  dest.BlendAlpha(x, y, PatternPixels(pattern), Stride(), Width(), Height());
}

void TPictureCollectionItem::DrawAdd(TSurface& dest, const TRect& rect, int pattern,
                                     int alpha) const {
  if (entry_.patternCount <= 0) return;
  dest.DrawAdd(rect, PatternPixels(pattern), Stride(), Width(), Height(), alpha);
}

void TPictureCollection::LoadFromFile(const std::string& fileName) {
  Assign(readImageList(ResolveAssetPath(fileName)));
}

void TPictureCollection::Assign(std::vector<ImageEntry> entries) {
  items_.clear();
  for (ImageEntry& e : entries)
    items_.push_back(std::make_unique<TPictureCollectionItem>(std::move(e)));
}

TPictureCollectionItem* TPictureCollection::Find(const std::string& name) const {
  for (const auto& item : items_)
    if (strcasecmp(item->Name().c_str(), name.c_str()) == 0) return item.get();
  throw EPlatformError("Image '" + name + "' not found");
}
