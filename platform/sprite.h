#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_list.h"
#include "platform/surface.h"

class TSpriteEngine;

// Base of every game object. A sprite registers itself with its engine when
// constructed and is freed by the engine: after the frame's dead pass once it
// has called Dead, or when the engine is cleared. Never delete one directly.
class TSprite {
 public:
  explicit TSprite(TSpriteEngine* AParent);
  // Leaves the engine's list: matters when a constructor throws after the
  // sprite has registered itself.
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  double X = 0, Y = 0;
  int Z = 0;
  int Width = 0, Height = 0;
  bool Collisioned = true;
  bool Moved = true;
  bool Visible = true;

  TSpriteEngine* Parent() const { return parent_; }
  TSpriteEngine* Engine() const { return parent_; }
  void Dead() { deaded_ = true; }
  bool Deaded() const { return deaded_; }

  // Calls DoCollision for every other collidable sprite that overlaps this
  // one, in engine order, until a handler sets Done. Returns the count.
  // TestCollision is asked only about sprites whose bounds overlap this
  // one's: an override can narrow a hit, never widen it.
  int Collision();

  // The class's name in the simulator's trace, written out by each class so
  // that renaming a C++ class leaves the trace as it is.
  virtual const char* TraceName() const { return "TSprite"; }
  // The picture and pattern shown, for the simulator's trace; null if none.
  virtual const TPictureCollectionItem* ShownImage() const { return nullptr; }
  virtual int ShownPattern() const { return 0; }
  // DoDraw only draws, the same whichever rows the surface is clipped to:
  // sprites of this kind that come one after another in the drawing order
  // are drawn together a band of rows at a time.
  virtual bool DrawsInBands() const { return false; }

 protected:
  virtual void DoCollision(TSprite* Sprite, bool& Done);
  virtual void DoDraw(TSurface& surface);
  virtual void DoMove(int MoveCount);
  virtual TRect GetBoundsRect() const;
  virtual bool TestCollision(TSprite* Sprite);

 private:
  friend class TSpriteEngine;
  TSpriteEngine* parent_;
  bool deaded_ = false;
  int placedZ_ = 0;         // Z at the last placement in the draw order
  uint64_t placement_ = 0;  // newer placements are drawn first among equal Z
};

class TImageSprite : public TSprite {
 public:
  explicit TImageSprite(TSpriteEngine* AParent) : TSprite(AParent) {}

  TPictureCollectionItem* Image = nullptr;
  int AnimCount = 0;
  bool AnimLooped = false;
  double AnimPos = 0;
  double AnimSpeed = 0;  // patterns per millisecond

  const char* TraceName() const override { return "TImageSprite"; }
  const TPictureCollectionItem* ShownImage() const override { return Image; }
  int ShownPattern() const override;

 protected:
  void DoDraw(TSurface& surface) override;
  // The animation step every image sprite inherits.
  void DoMove(int MoveCount) override;
};

class TBackgroundSprite : public TSprite {
 public:
  explicit TBackgroundSprite(TSpriteEngine* AParent);

  TPictureCollectionItem* Image = nullptr;
  bool Tile = false;
  void SetMapSize(int width, int height);
  int MapWidth() const { return mapWidth_; }
  int MapHeight() const { return mapHeight_; }

  const char* TraceName() const override { return "TBackgroundSprite"; }
  const TPictureCollectionItem* ShownImage() const override { return Image; }
  bool DrawsInBands() const override { return true; }

 protected:
  void DoDraw(TSurface& surface) override;

 private:
  int mapWidth_ = 0, mapHeight_ = 0;
};

// The root of all sprites. Move, Draw and Dead are the frame's three sprite
// steps; Clear frees everything and is safe from inside a sprite's DoMove or
// DoCollision (the sprites are then freed when the running pass ends).
class TSpriteEngine {
 public:
  explicit TSpriteEngine(TSurface* surface) : surface_(surface) {}
  ~TSpriteEngine();
  TSpriteEngine(const TSpriteEngine&) = delete;
  TSpriteEngine& operator=(const TSpriteEngine&) = delete;

  void Move(int MoveCount);
  void Draw();
  void Dead();
  void Clear();

  int Count() const { return int(sprites_.size()); }
  TSprite* operator[](int i) const { return sprites_[i]; }
  const std::vector<TSprite*>& Sprites() const { return sprites_; }
  TSurface* Surface() const { return surface_; }

 private:
  friend class TSprite;
  friend class PassGuard;
  void add(TSprite* sprite);
  void forget(TSprite* sprite);
  void destroy(TSprite* sprite);
  void freeRetired();
  void drawInBands(TSprite* const* first, TSprite* const* last);

  // 32 rows of 800 pixels are 100 KB: they stay in a core's second-level
  // cache while every layer draws into them.
  static constexpr int kBandRows = 32;

  TSurface* surface_;
  std::vector<TSprite*> sprites_;  // creation order
  std::vector<TSprite*> retired_;  // cleared while a pass was running
  uint64_t generation_ = 0;        // bumped by Clear
  uint64_t placements_ = 0;
  int passDepth_ = 0;
};

// The sprite engine component of the form.
class TDXSpriteEngine {
 public:
  explicit TDXSpriteEngine(TSurface* surface) : root_(surface), Engine(&root_) {}
  void Move(int MoveCount) { root_.Move(MoveCount); }
  void Draw() { root_.Draw(); }
  void Dead() { root_.Dead(); }

 private:
  TSpriteEngine root_;

 public:
  TSpriteEngine* const Engine;
};
