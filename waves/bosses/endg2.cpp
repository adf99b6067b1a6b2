#include "waves/bosses/endg2.h"

#include "game/base/state.h"

namespace {

constexpr BossType kType = {.image = "EndG2",
                            .startX = 960,
                            .startY = 269,
                            .hitPointFactor = 250,
                            .ramming = {.hitPoints = 1, .killsFighter = false, .energy = 2}};
constexpr int kVolleyPeriod = 2000;  // ms, exceeded
constexpr VolleyShot kVolley[] = {
    {2, -50, 5, 2, false}, {2, -50, 55, 2, false}, {7, 0, 0, 5, true}};
constexpr PuffPlace kFirstPuffs[] = {{0, 0}, {70, -30}, {130, 30}};
constexpr PuffPlace kSecondPuffs[] = {{30, 10}, {70, 40}, {100, 10}};
constexpr int kReward = 500;

// The patrol cycle, in frames of DashTicks.
constexpr int kPatrolEnd = 200;
constexpr int kDashLeft = 250;
constexpr int kDashReturn = 251;
constexpr int kDying = 300;
constexpr double kDashSpeed = 0.5;    // px/ms to the left
constexpr double kReturnSpeed = 0.3;  // px/ms to the right
constexpr double kDashTurnX = 100;    // below this the dash turns back
constexpr double kReturnEndX = 600;   // above this the patrol starts again

}  // namespace

TEndG2::TEndG2(TSpriteEngine* AParent) : TBoss(AParent, kType) {}

void TEndG2::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  BossEntry(*this, Phase, MoveCount);
  if (DashTicks < kPatrolEnd) BossPatrol(*this, Phase, MoveCount);
  if (DashTicks < kDashLeft) DashTicks += 1;
  if (DashTicks == kDashLeft) {
    X -= kDashSpeed * MoveCount;
    if (X < kDashTurnX) DashTicks = kDashReturn;
  }
  if (DashTicks == kDashReturn) {
    X += kReturnSpeed * MoveCount;
    if (X > kReturnEndX) DashTicks = 0;
  }
  if (Phase >= BossPhases::Dying) {
    Collisioned = false;
    Phase += 1;
    DashTicks = kDying;
  }
  BossPuffSets(*this, Phase, kFirstPuffs, kSecondPuffs);
  BossVolley(*this, HitPoints, Clock, LastShot, kVolleyPeriod, kVolley);
  Clock += MoveCount;
  BossFrameEnd(*this, Phase);
}

void TEndG2::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kReward)) return;
  FighterRoom::SendOff();  // the level is won, whatever the fighter is doing
  FinishEnemyExplosion(*this);
}
