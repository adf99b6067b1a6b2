#pragma once
#include <cstdint>

#include "platform/sprite.h"
#include "player/state/fighter_state.h"

// The player's fighter. PlayerState drives it: 0 flying in, 1 under the
// player's control, 2 flying off at the end of a level, 3 parked while the
// last boss breaks up, 10 exploding, 9 showing the game-over picture.
class TKampf : public TImageSprite {
 public:
  const char* TraceName() const override { return "TKampf"; }
  explicit TKampf(TSpriteEngine* AParent);

  // The fighter is destroyed; called by whatever took its last energy.
  virtual void Explode();

  int32_t FireClock = 0;  // milliseconds of play, counted only in state 1
  int32_t LastShotTime = 0;
  int32_t LastMiniGunSoundTime = 0;
  uint8_t SalvoLeft = 0;
  int32_t BarrageLeft = 0;

 protected:
  void DoMove(int MoveCount) override;

 private:
  // The fighter writes its own room's state.
  static FighterState& Own() { return FighterRoom::state_; }

  void FlyIn(int MoveCount);
  void Play(int MoveCount);
  void FlyOff(int MoveCount);
  void Park(int MoveCount);
  void Exploding();
  void GameOver();
  void KeepOnScreen();

  // The weapon steps of play: firing while Space is held, the mega barrage
  // and the mega charge.
  void FiringStep();
  void MegaBarrageStep();
  void MegaChargeStep();
  // A new projectile of the fighter's engine, put at (x, y).
  template <typename Projectile>
  Projectile* Launch(double x, double y);
  // A new projectile put just ahead of the fighter, centred on its height.
  template <typename Projectile>
  Projectile* LaunchCentred();
  // One missile in the given lane, centred on the fighter.
  void FireMissile(uint8_t lane);
};

// Y to whole pixels, ties to the even neighbour, whatever the FPU's rounding
// mode is: the aiming enemies depend on exactly this value.
int32_t RoundHalfToEven(double y);
