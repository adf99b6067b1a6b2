#include "platform/sprite.h"

#include <algorithm>
#include <cmath>

// --- TSprite ---------------------------------------------------------------

TSprite::TSprite(TSpriteEngine* AParent) : parent_(AParent) {
  if (parent_) parent_->add(this);
}

TSprite::~TSprite() {
  if (parent_) parent_->forget(this);
}

// Counts a running pass, also when a handler leaves it with an exception.
class PassGuard {
 public:
  explicit PassGuard(TSpriteEngine& engine) : engine_(engine) { ++engine_.passDepth_; }
  ~PassGuard() {
    --engine_.passDepth_;
    engine_.freeRetired();
  }
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;

 private:
  TSpriteEngine& engine_;
};

void TSprite::DoCollision(TSprite*, bool&) {}
void TSprite::DoDraw(TSurface&) {}
void TSprite::DoMove(int) {}

TRect TSprite::GetBoundsRect() const {
  // Positions are cut towards zero, as whole-pixel screen coordinates (the
  // conversion itself cuts; std::trunc would be a library call per use).
  return Bounds(int(X), int(Y), Width, Height);
}

namespace {
// The rectangles share at least one pixel.
inline bool Overlap(const TRect& a, const TRect& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}
}  // namespace

bool TSprite::TestCollision(TSprite* Sprite) {
  return Overlap(GetBoundsRect(), Sprite->GetBoundsRect());
}

int TSprite::Collision() {
  if (!parent_ || deaded_ || !Collisioned) return 0;
  TSpriteEngine& engine = *parent_;
  const uint64_t generation = engine.generation_;
  PassGuard pass(engine);
  int hits = 0;
  bool done = false;
  // Sprites made by a handler during the test are not visited.
  const size_t count = engine.sprites_.size();
  TRect mine = GetBoundsRect();
  for (size_t i = 0; i < count && !done; ++i) {
    if (engine.generation_ != generation) break;  // cleared by a handler
    TSprite* other = engine.sprites_[i];
    if (other == this || !other->Collisioned) continue;
    // Most pairs are far apart: the bounds decide before the full test.
    if (!Overlap(mine, other->GetBoundsRect()) || !TestCollision(other)) continue;
    ++hits;
    DoCollision(other, done);
    mine = GetBoundsRect();  // the handler may have moved this sprite
  }
  return hits;
}

// --- TImageSprite ----------------------------------------------------------

void TImageSprite::DoMove(int MoveCount) {
  if (AnimSpeed == 0) return;
  AnimPos += AnimSpeed * MoveCount;
  if (AnimLooped) {
    if (AnimCount > 0) {
      AnimPos = std::fmod(AnimPos, double(AnimCount));
      if (AnimPos < 0) AnimPos += AnimCount;
    } else {
      AnimPos = 0;
    }
  } else if (AnimPos >= AnimCount) {
    AnimPos = AnimCount - 1;
    AnimSpeed = 0;
  } else if (AnimPos < 0) {
    AnimPos = 0;
    AnimSpeed = 0;
  }
}

int TImageSprite::ShownPattern() const {
  if (!Image || Image->PatternCount() <= 0) return 0;
  const int n = Image->PatternCount();
  const int p = int(AnimPos) % n;
  return p < 0 ? p + n : p;
}

void TImageSprite::DoDraw(TSurface& surface) {
  if (!Image) return;
  Image->Draw(surface, int(X), int(Y), ShownPattern());
}

// --- TBackgroundSprite -----------------------------------------------------

TBackgroundSprite::TBackgroundSprite(TSpriteEngine* AParent) : TSprite(AParent) {
  Collisioned = false;
}

void TBackgroundSprite::SetMapSize(int width, int height) {
  mapWidth_ = std::max(width, 0);
  mapHeight_ = std::max(height, 0);
}

void TBackgroundSprite::DoDraw(TSurface& surface) {
  if (!Image || Image->Width() <= 0 || Image->Height() <= 0) return;
  const int64_t w = Image->Width(), h = Image->Height();
  const int64_t left = int64_t(std::floor(X)), top = int64_t(std::floor(Y));
  int64_t x0, y0, x1, y1;
  if (Tile) {
    // Repeated without end: start with the copy that covers the screen edge.
    x0 = ((left % w) + w) % w;
    if (x0 > 0) x0 -= w;
    y0 = ((top % h) + h) % h;
    if (y0 > 0) y0 -= h;
    x1 = surface.Width();
    y1 = surface.Height();
  } else {
    x0 = left;
    y0 = top;
    x1 = std::min<int64_t>(left + mapWidth_ * w, surface.Width());
    y1 = std::min<int64_t>(top + mapHeight_ * h, surface.Height());
    if (x0 < -w) x0 += ((-x0) / w - 1) * w;  // skip copies left of the screen
    if (y0 < -h) y0 += ((-y0) / h - 1) * h;
  }
  // Opaque copies side by side over the whole surface hide whatever the
  // surface was filled with.
  if (Image->Opaque() && x0 <= 0 && y0 <= 0 && x1 >= surface.Width() && y1 >= surface.Height())
    surface.WillBeCovered();
  for (int64_t y = y0; y < y1; y += h)
    for (int64_t x = x0; x < x1; x += w) Image->Draw(surface, int(x), int(y), 0);
}

// --- TSpriteEngine ---------------------------------------------------------

TSpriteEngine::~TSpriteEngine() {
  for (TSprite* s : sprites_) destroy(s);
  for (TSprite* s : retired_) destroy(s);
}

void TSpriteEngine::forget(TSprite* sprite) {
  std::erase(sprites_, sprite);
}

void TSpriteEngine::destroy(TSprite* sprite) {
  sprite->parent_ = nullptr;  // already out of the lists
  delete sprite;
}

void TSpriteEngine::add(TSprite* sprite) {
  sprite->placedZ_ = sprite->Z;
  sprite->placement_ = ++placements_;
  sprites_.push_back(sprite);
}

void TSpriteEngine::Move(int MoveCount) {
  const uint64_t generation = generation_;
  PassGuard pass(*this);
  // Sprites created during the pass first move in the next frame.
  const size_t count = sprites_.size();
  for (size_t i = 0; i < count && i < sprites_.size(); ++i) {
    if (generation_ != generation) break;  // cleared from inside a DoMove
    TSprite* s = sprites_[i];
    if (s->Moved) s->DoMove(MoveCount);
  }
}

void TSpriteEngine::Draw() {
  // A sprite whose Z changed takes a new place: the one placed last is drawn
  // first among sprites of equal Z, that is, underneath.
  for (TSprite* s : sprites_) {
    if (s->Z != s->placedZ_) {
      s->placedZ_ = s->Z;
      s->placement_ = ++placements_;
    }
  }
  std::vector<TSprite*> order;
  order.reserve(sprites_.size());
  for (TSprite* s : sprites_)
    if (s->Visible) order.push_back(s);
  std::sort(order.begin(), order.end(), [](const TSprite* a, const TSprite* b) {
    if (a->Z != b->Z) return a->Z < b->Z;
    return a->placement_ > b->placement_;
  });
  PassGuard pass(*this);
  for (size_t i = 0; i < order.size();) {
    size_t end = i;
    while (end < order.size() && order[end]->DrawsInBands()) ++end;
    if (end - i < 2) {
      order[i]->DoDraw(*surface_);
      ++i;
      continue;
    }
    drawInBands(order.data() + i, order.data() + end);
    i = end;
  }
}

// Layers over the whole surface, one band of rows at a time: each band gets
// every layer's pixels while its rows are in the cache, instead of every
// layer reading the whole back buffer back from memory. Every pixel still
// gets the layers in order, so the picture is the same.
void TSpriteEngine::drawInBands(TSprite* const* first, TSprite* const* last) {
  TSurface& surface = *surface_;
  for (int top = 0; top < surface.Height(); top += kBandRows) {
    surface.ClipToRows(top, top + kBandRows);
    for (TSprite* const* s = first; s != last; ++s) (*s)->DoDraw(surface);
  }
  surface.OpenAllRows();
}

void TSpriteEngine::Dead() {
  std::vector<TSprite*> alive;
  alive.reserve(sprites_.size());
  std::vector<TSprite*> dead;
  for (TSprite* s : sprites_) (s->deaded_ ? dead : alive).push_back(s);
  sprites_.swap(alive);
  for (TSprite* s : dead) destroy(s);
}

void TSpriteEngine::Clear() {
  ++generation_;
  std::vector<TSprite*> all;
  all.swap(sprites_);
  if (passDepth_ > 0) {
    // A sprite of the running pass may be the caller: free them afterwards.
    retired_.insert(retired_.end(), all.begin(), all.end());
    return;
  }
  for (TSprite* s : all) destroy(s);
}

void TSpriteEngine::freeRetired() {
  if (passDepth_ > 0 || retired_.empty()) return;
  std::vector<TSprite*> retired;
  retired.swap(retired_);
  for (TSprite* s : retired) destroy(s);
}
