#pragma once
// The fighter's projectiles and the trails they leave. None of them tests for
// hits: the sprites they touch do, and call their Explode.
#include <cstdint>

#include "platform/sprite.h"

// Minigun bullet: "Minigun1" (levels 1, 2) or the faster "MiniGun2" (3, 4).
class TMiniGun : public TImageSprite {
 public:
  const char* TraceName() const override { return "TMiniGun"; }
  explicit TMiniGun(TSpriteEngine* AParent);
  virtual void Explode();

 protected:
  void DoMove(int MoveCount) override;
};

// Laser shot, one picture per laser level, or the mega laser.
class TLaser : public TImageSprite {
 public:
  const char* TraceName() const override { return "TLaser"; }
  explicit TLaser(TSpriteEngine* AParent);
  virtual void Explode();

 protected:
  void DoMove(int MoveCount) override;
};

// The values of a missile's Lane.
namespace MisselLanes {
inline constexpr uint8_t Straight = 0;
inline constexpr uint8_t DriftsDown = 1;
inline constexpr uint8_t DriftsUp = 2;
}  // namespace MisselLanes

// Missile; bursts into "Explok" when it hits and leaves exhaust flames.
class TMissel : public TImageSprite {
 public:
  const char* TraceName() const override { return "TMissel"; }
  explicit TMissel(TSpriteEngine* AParent);
  virtual void Explode();

  uint8_t Exploding = 0;
  uint8_t Lane = MisselLanes::Straight;
  int32_t LastTrailTime = 0;
  int32_t TrailClock = 0;

 protected:
  void DoMove(int MoveCount) override;
};

// What a TAntrieb is: its IsExplosion.
namespace TrailKinds {
inline constexpr uint8_t Flame = 0;  // a missile's exhaust
inline constexpr uint8_t Puff = 1;   // a boss's explosion puff
}  // namespace TrailKinds

// A stationary one-shot animation: an exhaust flame or an explosion puff.
class TAntrieb;
// An explosion puff at (x, y), as the bosses burst into them.
TAntrieb* SpawnPuff(double x, double y);

class TAntrieb : public TImageSprite {
 public:
  const char* TraceName() const override { return "TAntrieb"; }
  // `kind`: one of TrailKinds.
  TAntrieb(TSpriteEngine* AParent, uint8_t kind);

  uint8_t IsExplosion = 0;

 protected:
  void DoMove(int MoveCount) override;
};
