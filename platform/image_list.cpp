/*
 * Turns image list entries into drawable pictures and looks them up by name. Each picture holds a
 * strip of patterns side by side and, where it can, the alpha runs of each pattern, which the
 * blits use in place of the strip. Lists can be read ahead, whole or in parts, into a static map
 * keyed by resolved path; LoadFromFile takes a list out of that map or else reads the file itself.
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
  // A strip with fewer pixels than its sizes call for gets no runs, since building them would read
  // past its end.
  if (entry_.patternCount <= 0 || entry_.pixels.size() < needed) return;
  opaque_ = true;
  heldInRuns_ = true;
  for (int p = 0; p < entry_.patternCount; ++p) {
    runs_.emplace_back(patternPixels(p), stride(), Width(), Height());
    opaque_ = opaque_ && runs_.back().Opaque();
    // One pattern without packed pixels keeps the strip for all of them, as it is given up only
    // whole.
    heldInRuns_ = heldInRuns_ && runs_.back().Packed();
  }
  // Drawing then reads the runs' copy alone: the strip would be held twice.
  if (heldInRuns_) std::vector<uint32_t>().swap(entry_.pixels);
}

// Wraps any number into the range of patterns: of 4, pattern 5 gives 1, and -1 leaves remainder
// -1, which becomes 3.
int TPictureCollectionItem::patternIndex(int pattern) const {
  const int count = entry_.patternCount;
  if (count <= 0) return 0;
  pattern %= count;
  return pattern < 0 ? pattern + count : pattern;
}

// Pattern p starts p widths into the strip's first row, so at width 32 pattern 3 starts at pixel
// 96; its further rows lie stride() apart. Not for a picture held in its runs, whose strip is
// gone.
const uint32_t* TPictureCollectionItem::patternPixels(int p) const {
  return entry_.pixels.data() + size_t(p) * entry_.patternWidth;
}

void TPictureCollectionItem::Draw(TSurface& dest, int x, int y, int pattern) const {
  if (entry_.patternCount <= 0) return;
  const int p = patternIndex(pattern);
  if (heldInRuns_)  // every row is read from the runs' copy: no stride to step
    dest.BlendAlpha(x, y, runs_[p].Packed(), 0, runs_[p]);
  else if (size_t(p) < runs_.size())
    dest.BlendAlpha(x, y, patternPixels(p), stride(), runs_[p]);
  else
    dest.BlendAlpha(x, y, patternPixels(p), stride(), Width(), Height());
}

namespace {

// The pattern of a picture held in its runs, laid out again for the scaled
// additive blit, which reads the pixels of the runs where they lie; the
// rest stays transparent and is never read.
const uint32_t* UnpackedPattern(const AlphaRuns& runs) {
  // Reused by the next call on the same thread, so the returned pointer holds only until then.
  thread_local std::vector<uint32_t> pattern;
  const int width = runs.Width();
  pattern.assign(size_t(width) * size_t(runs.Height()), 0);
  for (int y = 0; y < runs.Height(); ++y)
    for (const AlphaRuns::Run* r = runs.RowBegin(y); r != runs.RowEnd(y); ++r)
      std::copy_n(runs.Packed() + r->packedAt, r->length,
                  pattern.begin() + std::ptrdiff_t(size_t(y) * width + size_t(r->start)));
  return pattern.data();
}

}  // namespace

void TPictureCollectionItem::DrawAdd(TSurface& dest, const TRect& rect, int pattern,
                                     int alpha) const {
  if (entry_.patternCount <= 0) return;
  const int p = patternIndex(pattern);
  // The unpacked pattern stands alone, so its rows are Width() apart and not stride().
  if (heldInRuns_)
    dest.DrawAdd(rect, UnpackedPattern(runs_[p]), Width(), runs_[p], alpha);
  else if (size_t(p) < runs_.size())
    dest.DrawAdd(rect, patternPixels(p), stride(), runs_[p], alpha);
  else
    dest.DrawAdd(rect, patternPixels(p), stride(), Width(), Height(), alpha);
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
    // With no entry left, LoadFromFile reads the file again and the error reaches its caller.
    ImageListsReadAhead().erase(path);
  }
}

namespace {

// An image list being read ahead in parts: its file, how far it is read,
// and the pictures made so far.
struct PartlyRead {
  explicit PartlyRead(const std::string& path)
      : bytes(readWholeFile(path, asset_limits::kMaxFileBytes)), reader(bytes, path) {}
  // Members are initialised in declaration order, so the bytes must stay ahead of the reader built
  // on them.
  std::vector<uint8_t> bytes;
  ImageListReader reader;
  Pictures pictures;
};

std::map<std::string, std::unique_ptr<PartlyRead>>& ImageListsBeingRead() {
  static std::map<std::string, std::unique_ptr<PartlyRead>> lists;
  return lists;
}

}  // namespace

// Returns false while pictures remain to be read, and true once the list is ready or has failed; a
// failure shows only when LoadFromFile reads the file itself.
bool ReadImageListAheadPart(const std::string& fileName, size_t pixelBytes) {
  const std::string path = ResolveAssetPath(fileName);
  auto& reading = ImageListsBeingRead();
  try {
    auto at = reading.find(path);
    if (at == reading.end()) at = reading.emplace(path, std::make_unique<PartlyRead>(path)).first;
    PartlyRead& file = *at->second;
    size_t made = 0;
    // At least one picture is made in each call, even for a budget of 0. The budget is checked
    // between pictures: with 100000 bytes and pictures of 60000, the second is still made and the
    // call stops at 120000.
    while (!file.reader.done() && (made == 0 || made < pixelBytes)) {
      ImageEntry entry = file.reader.readNext();
      // Counted before the entry is moved from; an empty picture counts as 1, so that made leaves
      // 0.
      made += std::max<size_t>(1, entry.pixels.size() * sizeof(uint32_t));
      file.pictures.push_back(std::make_unique<TPictureCollectionItem>(std::move(entry)));
    }
    if (!file.reader.done()) return false;
    // Comes before the hand-over, so that an exception here leaves no list to take.
    file.reader.finish();
    ImageListsReadAhead()[path] = std::move(file.pictures);
  } catch (const std::exception&) {
    ImageListsReadAhead().erase(path);
  }
  reading.erase(path);
  return true;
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
  // A list read ahead serves one load; the next load of the same path reads the file.
  ImageListsReadAhead().erase(ahead);
}

void TPictureCollection::Assign(std::vector<ImageEntry> entries) {
  items_.clear();  // frees the old pictures before the new ones are made
  items_ = PicturesOf(std::move(entries));
}

// Ignores case and gives the first match. The collection keeps ownership, and the pointer ends
// with the next Assign or LoadFromFile that replaces the pictures.
TPictureCollectionItem* TPictureCollection::Find(const std::string& name) const {
  for (const auto& item : items_)
    if (strcasecmp(item->Name().c_str(), name.c_str()) == 0) return item.get();
  throw EPlatformError("Image '" + name + "' not found");
}
