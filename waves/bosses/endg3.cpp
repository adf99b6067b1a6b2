#include "waves/bosses/endg3.h"

#include "game/base/services.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "player/projectiles.h"

namespace {

constexpr BossType kType = {.image = "EndG3",
                            .startX = 960,
                            .startY = 251,
                            .hitPointFactor = 400,
                            .ramming = {.hitPoints = 20, .killsFighter = true, .energy = 0}};
constexpr double kFollowSpeed = 0.2;  // px/ms
constexpr int kFollowAbove = 20;      // aims this far above the fighter's top
constexpr int kLaunchPeriod = 700;    // ms, exceeded

// The finale.
constexpr int kPuffPeriod = 500;     // ms, exceeded
constexpr int kPuffSpreadY = 60;     // Random range below the boss's top
constexpr int kPuffSpreadX = 47;     // Random range right of its left edge
constexpr double kDriftSpeed = 0.1;  // px/ms to the left
constexpr double kDriftEndX = 340;

constexpr const char* kPartImage = "EndGT";
constexpr double kPartAnimSpeed = 0.015;  // patterns per ms, looping
constexpr int kPartHitPointFactor = 80;   // times Difficulty
constexpr int kPartRammingCost = 25;      // Energy
constexpr double kPartSpeed = 0.35;       // px/ms to the left
constexpr double kPartLeftLimit = -60;

}  // namespace

TEndG3::TEndG3(TSpriteEngine* AParent) : TBoss(AParent, kType) {}

void TEndG3::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  BossEntry(*this, Phase, MoveCount);
  if (Phase == BossPhases::Following) {
    if (Fighter().PlayerY - kFollowAbove < Y) Y -= kFollowSpeed * MoveCount;
    if (Fighter().PlayerY - kFollowAbove > Y) Y += kFollowSpeed * MoveCount;
  }
  if (Phase >= BossPhases::Dying) {
    Collisioned = false;
    if (!FinaleStarted) {
      FighterRoom::Park();  // whatever the fighter is doing
      FinaleStarted = true;
    }
    if (Clock - LastShot > kPuffPeriod) {
      LastShot = Clock;
      PlayEffect(SoundEffect::Explow);
      for (int i = 0; i < 2; ++i) {
        const double y = Y + Random(kPuffSpreadY);  // drawn before x
        SpawnPuff(X + Random(kPuffSpreadX), y);
      }
    }
    if (X > kDriftEndX) X -= kDriftSpeed * MoveCount;
    if (X <= kDriftEndX) Phase += 1;
  }
  if (HitPoints > 0 && Clock - LastShot > kLaunchPeriod) {
    LastShot = Clock;
    auto* part = new TEndG3T(Sprites());
    part->X = X;
    part->Y = Y + Height / 2 - part->Height / 2;
  }
  Clock += MoveCount;
  BossFrameEnd(*this, Phase);
}

void TEndG3::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, 0)) return;
  FighterRoom::SendOff();         // to the score screen
  ScreenRoom::StartScoreCount();  // which counts its frames from here
  FinishEnemyExplosion(*this);
}

TEndG3T::TEndG3T(TSpriteEngine* AParent) : THitPointEnemy(AParent, kPartRammingCost) {
  SetUpEnemy(*this, kPartImage, true, kPartAnimSpeed, true);
  HitPoints = Options().Difficulty * kPartHitPointFactor;
  Randomize();
}

void TEndG3T::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kPartSpeed * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kPartLeftLimit);
}

void TEndG3T::Explode() {
  // Pays nothing; keeps flying while it bursts.
  if (!BeginEnemyExplosion(*this, Exploded, 0)) return;
  FinishEnemyExplosion(*this);
}
