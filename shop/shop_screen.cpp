// The shop between two levels: the frame that leaves the level opens it, and
// once the shop fighter has landed the shop's pictures fade in around it.
#include <array>
#include <string>

#include "game/base/overlay.h"
#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "player/kampf.h"
#include "shop/shop_sprites.h"

namespace {

struct ShopPicture {
  const char* name;
  int x, y, w, h;
};

// The fixed pictures: the two bars, the six items and the price label.
constexpr std::array<ShopPicture, 9> kShopPictures = {{
    {"BalkenO", 0, 30, 800, 70},
    {"BalkenR", 700, 0, 70, 400},
    {"MiniGunBuy", 20, 230, 80, 53},
    {"Laserbuy", 120, 230, 80, 53},
    {"MisselBuy", 220, 230, 80, 53},
    {"MegaBuy", 320, 230, 80, 53},
    {"BuyPower", 420, 230, 80, 53},
    {"NextLev", 520, 230, 80, 53},
    {"Cost", 50, 180, 49, 16},
}};

// The picture of each ShopMessage, by its number; the next-level item has none.
constexpr std::array<const char*, 8> kMessagePictures = [] {
  std::array<const char*, 8> pictures{};
  pictures[ShopMessages::NextLevel] = nullptr;
  pictures[ShopMessages::MiniGunOffer] = "UMiniGun";
  pictures[ShopMessages::LaserOffer] = "ULaser";
  pictures[ShopMessages::MisselOffer] = "UMissel";
  pictures[ShopMessages::MegaOffer] = "UMega";
  pictures[ShopMessages::Maxed] = "MaxUpg";
  pictures[ShopMessages::NoMoney] = "NoMoney";
  pictures[ShopMessages::PowerOffer] = "UPower";
  return pictures;
}();

}  // namespace

void OpenShop() {
  // A barrage cut short by the level's end counts as finished.
  if (Fighter().MegaBarrage == 1) FighterRoom::EndMegaBarrage();
  Sprites()->Clear();
  StopMusic();
  new TShop(Sprites());
  new TGKampf(Sprites());
  ShopRoom::state_.ShopCursorCreated = 0;
  LoadMusic("ShopMusik.dxw");
  StartMusic();
}

void ShopSection() {
  int32_t& ticks = ScreenRoom::state_.PhaseTicks;
  if (ticks <= 250) ticks = ticks + 1;
  const int alpha = FadeAlpha(ticks);
  for (const ShopPicture& p : kShopPictures) DrawOverlay(p.name, p.x, p.y, p.w, p.h, alpha);
  if (ticks >= 200) {
    TCanvas& canvas = TextCanvas(14);
    canvas.TextOut(300, 177, "$ " + std::to_string(Fighter().Money));
    canvas.TextOut(110, 177, "$ " + std::to_string(Shop().ItemCost));
    canvas.Release();
    if (Shop().ShopCursorCreated == 0) {
      new TBuy(Sprites());
      ShopRoom::state_.ShopCursorCreated = 1;
    }
    const uint8_t message = Shop().ShopMessage;
    if (message < kMessagePictures.size() && kMessagePictures[message])
      DrawOverlay(kMessagePictures[message], 50, 300, 200, 30, alpha);
  }
}
