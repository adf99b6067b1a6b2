#include "shop/shop_sprites.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "game/base/form.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "waves/levels.h"

namespace {

// How a sprite of the shop starts: its picture, draw order and position.
struct SpriteStart {
  const char* image;
  int z;
  double x, y;
};

constexpr SpriteStart kBackdrop{"Shop", 1, -300, 400};
constexpr double kBackdropSpeed = 0.05;  // px/ms to the right, until X 0

constexpr SpriteStart kLandingFighter{"GKampf", 2, 950, 430};
constexpr double kFlightSpeed = 0.15;  // px/ms to the left
constexpr double kOverThePadX = 50;    // it stops flying at or left of this X
constexpr double kSinkSpeed = 0.05;    // px/ms down
constexpr double kOnThePadY = 473;     // it has landed at or below this Y

constexpr SpriteStart kBackButton{"BackGame", 5, 900, 400};
constexpr double kBackButtonSpeed = 0.1;  // px/ms to the left
constexpr double kBackButtonRestX = 702;  // it stops at or left of this X

// The cursor's one lock for all three keys.
constexpr int32_t kKeyLockMs = 200;

// Image, Z, position, then the size of one pattern; none of the shop's
// sprites is animated.
void SetUp(TImageSprite& sprite, const SpriteStart& start) {
  SetPicture(sprite, start.image);
  sprite.Z = start.z;
  sprite.X = start.x;
  sprite.Y = start.y;
}

// The values the shop raises, read and written through one signature.
// clang-format off
int32_t MiniGun() { return Fighter().MiniGunLevel; }
int32_t Laser() { return Fighter().LaserLevel; }
int32_t Missel() { return Fighter().MisselLevel; }
int32_t Mega() { return Fighter().MegaOwned; }
int32_t EnergyMaximum() { return Fighter().MaxEnergy; }
void SetMiniGun(ShopSale sale, int32_t v) { FighterRoom::EquipMiniGun(sale, uint8_t(v)); }
void SetLaser(ShopSale sale, int32_t v) { FighterRoom::EquipLaser(sale, uint8_t(v)); }
void SetMissel(ShopSale sale, int32_t v) { FighterRoom::EquipMissel(sale, uint8_t(v)); }
void SetMega(ShopSale sale, int32_t v) { FighterRoom::EquipMega(sale, uint8_t(v)); }
void SetEnergyMaximum(ShopSale sale, int32_t v) { FighterRoom::EquipMaxEnergy(sale, v); }
// clang-format on

// What the shop sells, one row per item. A purchase raises the item's value
// by `step` up to `maximum`; the price is that of the next step from the
// current value. An item at its maximum shows "MaxUpg" (ShopMessages::Maxed)
// instead of its offer.
struct ShopWare {
  uint8_t offer;  // ShopMessage while the cursor is on the item
  int32_t (*value)();
  void (*setValue)(ShopSale, int32_t);
  int32_t lowest, step, maximum;
  std::array<int32_t, 5> prices;  // the price of each step up from `lowest`
};

// clang-format off
const std::array<ShopWare, 5> kWares = {{
  // offer                      value          set               lowest step max  prices
  {ShopMessages::MiniGunOffer, MiniGun,       SetMiniGun,       1,     1,   4,   {100, 400, 800}},
  {ShopMessages::LaserOffer,   Laser,         SetLaser,         1,     1,   4,   {200, 700, 1500}},
  {ShopMessages::MisselOffer,  Missel,        SetMissel,        1,     1,   4,   {150, 550, 1100}},
  {ShopMessages::MegaOffer,    Mega,          SetMega,          0,     1,   1,   {700}},
  {ShopMessages::PowerOffer,   EnergyMaximum, SetEnergyMaximum, 100,   10,  150, {250, 250, 250, 250, 250}},
}};
// clang-format on

const ShopWare* WareOffered(uint8_t message) {
  for (const ShopWare& ware : kWares)
    if (ware.offer == message) return &ware;
  return nullptr;
}

// Exactly at the maximum: a value off the item's steps is neither sold up to
// nor shown as maxed.
bool AtMaximum(const ShopWare& ware) {
  return ware.value() == ware.maximum;
}

bool BelowMaximum(const ShopWare& ware) {
  return ware.value() < ware.maximum;
}

// The price of the next step up. Values outside the item's range (the
// program-start zeros, an item already at its maximum) take the nearest step.
int32_t PriceOf(const ShopWare& ware) {
  const int32_t steps = (ware.maximum - ware.lowest) / ware.step;
  const int64_t index =
      std::clamp<int64_t>((int64_t(ware.value()) - ware.lowest) / ware.step, 0, steps - 1);
  return ware.prices[size_t(index)];
}

// The cursor's stops, left to right, with the message each item offers.
struct ShopStop {
  double x;
  uint8_t offer;
};
constexpr std::array<ShopStop, 6> kStops = {{{17, ShopMessages::MiniGunOffer},
                                             {117, ShopMessages::LaserOffer},
                                             {217, ShopMessages::MisselOffer},
                                             {317, ShopMessages::MegaOffer},
                                             {417, ShopMessages::PowerOffer},
                                             {517, ShopMessages::NextLevel}}};
constexpr double kCursorY = 227;  // at every stop
// The cursor starts on the next-level item.
constexpr SpriteStart kCursor{"BuySelect", 2, kStops.back().x, kCursorY};

uint8_t MessageOnArrival(const ShopStop& stop) {
  const ShopWare* ware = WareOffered(stop.offer);
  return ware && AtMaximum(*ware) ? ShopMessages::Maxed : stop.offer;
}

void StartNextLevel() {
  StopMusic();
  // After the last level (and outside the levels) the level stays.
  if (const LevelFacts* next =
          LevelFactsOf(Waves().Level) ? LevelFactsOf(Waves().Level + 1) : nullptr) {
    WavesRoom::BeginLevel(uint8_t(Waves().Level + 1), next->waves);
    LoadMusic(next->music);
  }
  StartMusic();
  // The cursor itself goes too; the engine frees it after this move pass.
  Sprites()->Clear();
  EnterPhase(GamePhases::LevelSetUp);  // the level not complete yet
  FighterRoom::EquipForNextLevel();
  WavesRoom::ArmBonusCarrier();
}

void UpdateItemCost(ShopState& shop) {
  if (shop.ShopMessage == ShopMessages::NextLevel || shop.ShopMessage == ShopMessages::Maxed)
    shop.ItemCost = 0;
  if (const ShopWare* ware = WareOffered(shop.ShopMessage)) shop.ItemCost = PriceOf(*ware);
  // After a refusal (message 6) the refused price stays.
}

}  // namespace

// --- TShop -----------------------------------------------------------------

TShop::TShop(TSpriteEngine* AParent) : TImageSprite(AParent) {
  SetUp(*this, kBackdrop);
}

void TShop::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  if (X < 0) X = X + kBackdropSpeed * MoveCount;
}

// --- TGKampf ---------------------------------------------------------------

TGKampf::TGKampf(TSpriteEngine* AParent) : TImageSprite(AParent) {
  SetUp(*this, kLandingFighter);
}

void TGKampf::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // Separate tests: the fighter starts sinking in the frame it stops.
  if (Phase == GKampfPhases::FlyingLeft) {
    X = X - kFlightSpeed * MoveCount;
    if (X <= kOverThePadX) Phase = GKampfPhases::Sinking;
  }
  if (Phase == GKampfPhases::Sinking) {
    Y = Y + kSinkSpeed * MoveCount;
    if (Y >= kOnThePadY) {
      Phase = GKampfPhases::Landed;
      EnterPhase(GamePhases::ShopOpen);
    }
  }
}

// --- TBuy ------------------------------------------------------------------

TBuy::TBuy(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUp(*this, kCursor);
}

void TBuy::Move(int step) {
  const int count = int(kStops.size());
  for (int i = 0; i < count; ++i) {
    if (X != kStops[size_t(i)].x) continue;
    const ShopStop& next = kStops[size_t((i + step + count) % count)];
    X = next.x;
    ShopRoom::state_.ShopMessage = MessageOnArrival(next);
    return;
  }
}

void TBuy::Purchase() {
  ShopState& shop = ShopRoom::state_;
  if (Fighter().Money > shop.ItemCost) {
    const ShopWare* ware = WareOffered(shop.ShopMessage);
    if (ware && BelowMaximum(*ware)) {
      const ShopSale sale{};
      FighterRoom::Pay(sale, shop.ItemCost);
      ware->setValue(sale, ware->value() + ware->step);
      if (AtMaximum(*ware)) shop.ShopMessage = ShopMessages::Maxed;
    }
  } else if (Fighter().Money < shop.ItemCost) {
    shop.ShopMessage = ShopMessages::NoMoney;
  }
}

void TBuy::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // One lock for all three keys: only the first key held acts.
  const TDXInputStates& keys = Form1->DXInput.States;
  if (keys.Contains(isLeft) && Clock - LastKey >= kKeyLockMs) {
    LastKey = Clock;
    Move(-1);
  }
  if (keys.Contains(isRight) && Clock - LastKey >= kKeyLockMs) {
    LastKey = Clock;
    Move(+1);
  }
  if (keys.Contains(isButton2) && Clock - LastKey >= kKeyLockMs) {
    LastKey = Clock;
    Purchase();
    if (Shop().ShopMessage == ShopMessages::NextLevel) {
      StartNextLevel();
      UpdateItemCost(ShopRoom::state_);
      return;  // the cursor is gone: its clock stops
    }
  }
  UpdateItemCost(ShopRoom::state_);
  Clock = Clock + MoveCount;
}

// --- TBack -----------------------------------------------------------------

TBack::TBack(TSpriteEngine* AParent) : TImageSprite(AParent) {
  SetUp(*this, kBackButton);
  Arrived = 0;
}

void TBack::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  if (Arrived == 0) {
    X = X - kBackButtonSpeed * MoveCount;
    if (X <= kBackButtonRestX) Arrived = 1;
  }
  if (KeyHeld(isButton2)) ScreenRoom::RequestReturnToTitle();
}
