/*
 * Turns image entries into pictures that draw themselves, and finds them by name. Each picture
 * works out the alpha runs of its patterns once, when it is made, and the draw calls hand them to
 * the surface. A list read ahead waits in a map under its resolved path until a load of the same
 * path moves it out; otherwise the load reads the file itself.
 */
#include "platform/image_list.h"

#include <strings.h>

#include <algorithm>
#include <exception>
#include <map>

#include "platform/asset_path.h"

TPictureCollectionItem::TPictureCollectionItem(ImageEntry entry) : entry_(std::move(entry)) {
  const size_t needed =
      size_t(std::max(entry_.stripWidth(), 0)) * std::max(entry_.patternHeight, 0);
  // With too few pixels for the strip, runs_ stays empty and opaque_ false, and drawing takes the
  // overloads without runs.
  if (entry_.patternCount <= 0 || entry_.pixels.size() < needed) return;
  opaque_ = true;
  for (int p = 0; p < entry_.patternCount; ++p) {
    runs_.emplace_back(PatternPixels(p), Stride(), Width(), Height());
    opaque_ = opaque_ && runs_.back().Opaque();
  }
}

int TPictureCollectionItem::patternIndex(int pattern) const {
  const int count = entry_.patternCount;
  if (count <= 0) return 0;
  pattern %= count;
  // The remainder keeps the sign of a negative index: with 4 patterns, -1 stays -1 and becomes 3.
  return pattern < 0 ? pattern + count : pattern;
}

const uint32_t* TPictureCollectionItem::PatternPixels(int pattern) const {
  // Patterns lie side by side in one strip: pattern 3 of width 32 starts 96 pixels into the top
  // row, and rows are Stride() apart.
  return entry_.pixels.data() + size_t(patternIndex(pattern)) * entry_.patternWidth;
}

void TPictureCollectionItem::Draw(TSurface& dest, int x, int y, int pattern) const {
  if (entry_.patternCount <= 0) return;
  const int p = patternIndex(pattern);
  if (size_t(p) < runs_.size())
    dest.BlendAlpha(x, y, PatternPixels(p), Stride(), runs_[p]);
  else
    dest.BlendAlpha(x, y, PatternPixels(p), Stride(), Width(), Height());
}

void TPictureCollectionItem::DrawAdd(TSurface& dest, const TRect& rect, int pattern,
                                     int alpha) const {
  if (entry_.patternCount <= 0) return;
  const int p = patternIndex(pattern);
  if (size_t(p) < runs_.size())
    dest.DrawAdd(rect, PatternPixels(p), Stride(), runs_[p], alpha);
  else
    dest.DrawAdd(rect, PatternPixels(p), Stride(), Width(), Height(), alpha);
}

namespace {

using Pictures = std::vector<std::unique_ptr<TPictureCollectionItem>>;

// The image lists read ahead, by path.
std::map<std::string, Pictures>& ImageListsReadAhead() {
  static std::map<std::string, Pictures> lists;
  return lists;
}

Pictures PicturesOf(std::vector<ImageEntry> entries) {
  Pictures pictures;
  for (ImageEntry& e : entries)
    pictures.push_back(std::make_unique<TPictureCollectionItem>(std::move(e)));
  return pictures;
}

}  // namespace

void ReadImageListAhead(const std::string& fileName) {
  const std::string path = ResolveAssetPath(fileName);
  try {
    ImageListsReadAhead()[path] = PicturesOf(readImageList(path));
  } catch (const std::exception&) {
    // Dropping the entry makes LoadFromFile read the file again, so the error reaches its caller.
    ImageListsReadAhead().erase(path);
  }
}

void TPictureCollection::LoadFromFile(const std::string& fileName) {
  const std::string path = ResolveAssetPath(fileName);
  const auto ahead = ImageListsReadAhead().find(path);
  if (ahead == ImageListsReadAhead().end()) {
    Assign(readImageList(path));
    return;
  }
  items_.clear();
  items_ = std::move(ahead->second);
  ImageListsReadAhead().erase(ahead);
}

void TPictureCollection::Assign(std::vector<ImageEntry> entries) {
  items_.clear();  // frees the old pictures before the new ones are made
  items_ = PicturesOf(std::move(entries));
}

TPictureCollectionItem* TPictureCollection::Find(const std::string& name) const {
  // The first match wins among duplicate names. The collection owns the item, so the pointer dies
  // when the list is replaced.
  for (const auto& item : items_)
    if (strcasecmp(item->Name().c_str(), name.c_str()) == 0) return item.get();
  throw EPlatformError("Image '" + name + "' not found");
}
