/*
 * Runs one end boss by calling the shared boss steps in a fixed order each frame: movement, the
 * dying count, puffs, volley, clock, then the frame end, which may call Explode to pay the reward
 * and send the fighter off.
 */
#include "waves/bosses/endg1.h"

#include "game/base/state.h"

namespace {

constexpr BossType kType = {.image = "EndG1",
                            .startX = 960,
                            .startY = 237,
                            .hitPointFactor = 200,
                            .ramming = {.hitPoints = 100, .killsFighter = true, .energy = 0}};
constexpr int kVolleyPeriod = 1000;  // ms, exceeded
constexpr VolleyShot kVolley[] = {{11, 0, 0, 2, false}, {11, 0, 94, 2, false}};
constexpr PuffPlace kFirstPuffs[] = {{0, 20}, {100, 0}, {50, 70}};
constexpr PuffPlace kSecondPuffs[] = {{30, 10}, {70, 40}, {10, 100}};
constexpr int kReward = 200;

}  // namespace

TEndG1::TEndG1(TSpriteEngine* AParent) : TBoss(AParent, kType) {}

void TEndG1::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  BossEntry(*this, Phase, MoveCount);
  BossPatrol(*this, Phase, MoveCount);
  if (Phase >= BossPhases::Dying) {
    // A further hit would set Phase back to Dying and start the count again. From 3, the 2nd frame
    // reaches the first puffs at 5 and the 97th the explosion at 100.
    Collisioned = false;
    Phase += 1;
  }
  BossPuffSets(*this, Phase, kFirstPuffs, kSecondPuffs);
  // Not tied to Phase, so it also fires during the entry.
  BossVolley(*this, HitPoints, Clock, LastShot, kVolleyPeriod, kVolley);
  Clock += MoveCount;
  BossFrameEnd(*this, Phase);
}

void TEndG1::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kReward)) return;
  FighterRoom::SendOff();  // the level is won, whatever the fighter is doing
  FinishEnemyExplosion(*this);
}
