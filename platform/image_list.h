#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_format.h"
#include "platform/surface.h"

class TPictureCollectionItem {
 public:
  explicit TPictureCollectionItem(ImageEntry entry);
  const std::string& Name() const { return entry_.name; }
  int Width() const { return entry_.patternWidth; }
  int Height() const { return entry_.patternHeight; }
  int PatternCount() const { return entry_.patternCount; }

  void Draw(TSurface& dest, int x, int y, int pattern) const;
  void DrawAdd(TSurface& dest, const TRect& rect, int pattern, int alpha) const;
  // Whether every pixel of every pattern is opaque.
  bool Opaque() const { return opaque_; }
  // Whether the picture is held only in its runs' own copy of the pixels it
  // shows (a mostly transparent picture, such as a starfield).
  bool HeldInRuns() const { return heldInRuns_; }

 private:
  int patternIndex(int pattern) const;
  // Top-left pixel of a pattern in the strip, while the strip is held.
  const uint32_t* patternPixels(int p) const;
  int stride() const { return entry_.stripWidth(); }

  ImageEntry entry_;             // its pixels let go once the runs hold all they show
  std::vector<AlphaRuns> runs_;  // of each pattern
  bool opaque_ = false;
  bool heldInRuns_ = false;
};

class TPictureCollection {
 public:
  void LoadFromFile(const std::string& fileName);  // replaces the list
  void Assign(std::vector<ImageEntry> entries);    // replaces the list
  // Ignores letter case; raises "Image '%s' not found".
  TPictureCollectionItem* Find(const std::string& name) const;
  int Count() const { return int(items_.size()); }
  TPictureCollectionItem* operator[](int i) const { return items_[i].get(); }

 private:
  std::vector<std::unique_ptr<TPictureCollectionItem>> items_;
};

// Reads an image list file and prepares its pictures before the game asks
// for it, so that its LoadFromFile, in a frame, only takes them over; the
// first LoadFromFile of the file uses them up. A file that cannot be read is
// left to LoadFromFile, which says why.
void ReadImageListAhead(const std::string& fileName);
// ReadImageListAhead in parts, for a page that keeps each of its tasks short:
// each call reads pictures until about `pixelBytes` of them are made (one at
// least); true once the whole file is read ahead, or found broken.
bool ReadImageListAheadPart(const std::string& fileName, size_t pixelBytes);

class TDXImageList {
 public:
  TPictureCollection Items;
};
