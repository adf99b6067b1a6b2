#include "player/kampf.h"

#include <cmath>

#include "game/base/form.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "player/projectiles.h"
#include "waves/state/wave_timer.h"

int32_t RoundHalfToEven(double y) {
  const double whole = std::floor(y);
  const double fraction = y - whole;
  if (fraction < 0.5) return int32_t(whole);
  if (fraction > 0.5) return int32_t(whole + 1);
  return std::fmod(whole, 2.0) == 0 ? int32_t(whole) : int32_t(whole + 1);
}

TKampf::TKampf(TSpriteEngine* AParent) : TImageSprite(AParent) {
  SetPicture(*this, "KampfAni");
  Z = 7;
  X = -80;
  Y = 265;
  Own().PlayerState = PlayerStates::FlyingIn;
  Own().SelectedWeapon = Weapons::MiniGun;
  Own().MegaReady = 0;
}

void TKampf::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  Own().PlayerY = RoundHalfToEven(Y);
  // Separate tests: 0 -> 1 and 10 -> 9 are acted on in the same frame.
  if (Own().PlayerState == PlayerStates::FlyingIn) FlyIn(MoveCount);
  if (Own().PlayerState == PlayerStates::Playing) Play(MoveCount);
  if (Own().PlayerState == PlayerStates::FlyingOff) FlyOff(MoveCount);
  if (Own().PlayerState == PlayerStates::Parked) Park(MoveCount);
  if (Own().PlayerState == PlayerStates::Exploding) Exploding();
  if (Own().PlayerState == PlayerStates::GameOver) GameOver();
}

void TKampf::FlyIn(int MoveCount) {
  X = X + 0.35 * MoveCount;
  if (X >= 200) {
    // Set again in every frame; the one-shot animation still comes to rest
    // on its last pattern.
    AnimCount = Image->PatternCount();
    AnimSpeed = 0.015;
  }
  if (X >= 400) {
    StartWaves();
    Own().PlayerState = PlayerStates::Playing;
  }
}

void TKampf::Play(int MoveCount) {
  const TDXInputStates& keys = Form1->DXInput.States;
  if (keys.Contains(isUp)) Y = Y - 0.25 * MoveCount;
  if (keys.Contains(isDown)) Y = Y + 0.25 * MoveCount;
  if (keys.Contains(isLeft)) X = X - 0.25 * MoveCount;
  if (keys.Contains(isRight)) X = X + 0.25 * MoveCount;
  if (keys.Contains(isButton1)) FiringStep();
  if (Own().MegaBarrage == 1) MegaBarrageStep();
  FireClock += MoveCount;
  MegaChargeStep();
  KeepOnScreen();
}

void TKampf::KeepOnScreen() {
  if (X < 0) X = 0;
  if (X > 800 - Width) X = 800 - Width;
  if (Y < 0) Y = 0;
  if (Y > 600 - Height) Y = 600 - Height;
}

void TKampf::FlyOff(int MoveCount) {
  Collisioned = false;
  X = X + 0.5 * MoveCount;
  if (X > 900) {
    Dead();
    ScreenRoom::CompleteLevel();
  }
}

void TKampf::Park(int MoveCount) {
  Collisioned = false;
  if (X > 35) X = X - 0.25 * MoveCount;
  if (Y > 270) Y = Y - 0.25 * MoveCount;
  if (Y < 265) Y = Y + 0.25 * MoveCount;
}

void TKampf::Exploding() {
  // The explosion has run once and rests on its last pattern.
  if (AnimPos != 7) return;
  if (Own().Lives >= 0) {
    Own().PlayerState = PlayerStates::Playing;
    X = 10;
    Y = 266;
    Image = Picture("Kampfani");
    AnimPos = 6;
    Own().Energy = Own().MaxEnergy;
    Collisioned = true;
  }
  if (Own().Lives < 0) {
    X = 285;
    Y = 267;
    AnimPos = 0;
    SetPicture(*this, "GameOver");
    Z = 20;
    Own().WeaponSwitchAllowed = 0;
    Own().PlayerState = PlayerStates::GameOver;
  }
}

void TKampf::GameOver() {
  if (!KeyHeld(isButton2)) return;
  ScreenRoom::RequestReturnToTitle();
  StopWaves();
  StopMusic();
}

void TKampf::Explode() {
  Collisioned = false;
  Own().PlayerState = PlayerStates::Exploding;
  Image = Picture("Explob");
  PlayEffect(SoundEffect::Explow);
  AnimPos = 0;
  AnimCount = Image->PatternCount();
  AnimSpeed = 0.015;
  AnimLooped = false;
  Own().Lives = int8_t(Own().Lives - 1);
}

template <typename Projectile>
Projectile* TKampf::Launch(double x, double y) {
  auto* shot = new Projectile(Parent());
  shot->X = x;
  shot->Y = y;
  return shot;
}

template <typename Projectile>
Projectile* TKampf::LaunchCentred() {
  // The projectile's own height is known once its picture is chosen.
  auto* shot = new Projectile(Parent());
  shot->X = X + Width;
  shot->Y = Y + Height / 2 - shot->Height / 2;
  return shot;
}

void TKampf::FireMissile(uint8_t lane) {
  LaunchCentred<TMissel>()->Lane = lane;
}

// One LastShotTime serves all three weapons, so switching weapons never
// shortens the slower weapon's interval. The three tests stay separate;
// nothing between them changes SelectedWeapon.
void TKampf::FiringStep() {
  if (Own().SelectedWeapon == Weapons::MiniGun) {
    if (FireClock - LastShotTime >= 50) {
      // The rattle is longer than the fire interval: start it only as
      // often as it can be heard.
      if (FireClock - LastMiniGunSoundTime >= 290) {
        LastMiniGunSoundTime = FireClock;
        PlayEffect(SoundEffect::MiniGun);
      }
      LastShotTime = FireClock;
      if (Own().MiniGunLevel == 1 || Own().MiniGunLevel == 3)
        Launch<TMiniGun>(X + Width, Y + Height / 2);
      if (Own().MiniGunLevel == 2 || Own().MiniGunLevel == 4) {
        Launch<TMiniGun>(X + Width - 30, Y + Height / 2 + 20);
        Launch<TMiniGun>(X + Width - 30, Y + Height / 2 - 20);
      }
    }
    // The barrage does not wait for the fire interval.
    if (Own().MegaReady == 1) {
      Own().MegaBarrage = 1;
      Own().MegaOwned = 0;
      Own().MegaReady = 0;
    }
  }
  if (Own().SelectedWeapon == Weapons::Laser && FireClock - LastShotTime >= 600) {
    PlayEffect(SoundEffect::Laser);
    LastShotTime = FireClock;
    // The constructor picks the mega laser itself while MegaReady is 1.
    LaunchCentred<TLaser>();
    if (Own().MegaReady == 1) {
      Own().MegaReady = 0;
      Own().MegaCharge = 0;
    }
  }
  if (Own().SelectedWeapon == Weapons::Missel && FireClock - LastShotTime >= 250) {
    PlayEffect(SoundEffect::Missell);
    LastShotTime = FireClock;
    if (Own().MegaReady == 0) {
      if (Own().MisselLevel == 1) FireMissile(MisselLanes::Straight);
      if (Own().MisselLevel == 2) {
        FireMissile(MisselLanes::DriftsDown);
        FireMissile(MisselLanes::DriftsUp);
      }
      if (Own().MisselLevel == 3 || Own().MisselLevel == 4) {
        FireMissile(MisselLanes::DriftsDown);
        FireMissile(MisselLanes::DriftsUp);
        FireMissile(MisselLanes::Straight);
      }
    } else {
      // The salvo must not be split between weapons.
      Own().WeaponSwitchAllowed = 0;
      FireMissile(MisselLanes::Straight);
      SalvoLeft = uint8_t(SalvoLeft - 1);
      if (SalvoLeft == 0) {
        Own().MegaReady = 0;
        Own().MegaCharge = 0;
        Own().WeaponSwitchAllowed = 1;
      }
    }
  }
}

// One bullet a frame from anywhere along the left edge, also below the
// visible screen; it goes on while Space is up or another weapon is chosen.
void TKampf::MegaBarrageStep() {
  Launch<TMiniGun>(0, 50 + Random(700));
  Randomize();
  BarrageLeft = BarrageLeft - 1;
  if (BarrageLeft <= 0) FighterRoom::EndMegaBarrage();
}

// Counts frames, not milliseconds. All three release counters are primed
// at full charge, because the weapon is chosen only when Space comes.
void TKampf::MegaChargeStep() {
  if (!KeyHeld(isButton3)) {
    Own().MegaCharge = 0;
    return;
  }
  if (Own().MegaOwned == 1 && Own().MegaReady == 0) {
    Own().MegaCharge = Own().MegaCharge + 1;
    if (Own().MegaCharge == 500) {
      Own().MegaReady = 1;
      SalvoLeft = 5;
      BarrageLeft = 1000;
    }
  }
}
