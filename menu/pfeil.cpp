#include "menu/pfeil.h"

#include <array>

#include "game/base/services.h"
#include "game/base/state.h"

namespace {

// The six entries in the order Right walks them; Left walks them backwards.
enum class OptionEntry { Easy, Normal, Hard, SoundOn, SoundOff, Back };
constexpr int kEntryCount = 6, kEntriesPerRow = 3;

// Where the arrow stands on each entry: the lower row sits 2 pixels left of
// the upper, so the entry is told by X alone.
struct ArrowPlace {
  double x, y;
};
constexpr std::array<ArrowPlace, kEntryCount> kPlaces = {
    {{240, 170}, {470, 170}, {700, 170}, {238, 390}, {468, 390}, {698, 390}}};

// The entry under the arrow; none when X is not one of the places.
const OptionEntry* EntryAt(double x) {
  static constexpr std::array<OptionEntry, kEntryCount> kEntries = {
      OptionEntry::Easy,    OptionEntry::Normal,   OptionEntry::Hard,
      OptionEntry::SoundOn, OptionEntry::SoundOff, OptionEntry::Back};
  for (int i = 0; i < kEntryCount; ++i)
    if (kPlaces[size_t(i)].x == x) return &kEntries[size_t(i)];
  return nullptr;
}

// Moves to the entry `step` places on, round the six; Y changes only on the
// way to the other row.
void MoveTo(TImageSprite& arrow, OptionEntry from, int step) {
  const int to = (int(from) + step + kEntryCount) % kEntryCount;
  const ArrowPlace& place = kPlaces[size_t(to)];
  arrow.X = place.x;
  if (to / kEntriesPerRow != int(from) / kEntriesPerRow) arrow.Y = place.y;
}

void Apply(TImageSprite& arrow, OptionEntry entry) {
  switch (entry) {
    case OptionEntry::Back:
      EnterScreen(GameScreens::TitleFade);  // at full strength at once
      arrow.Dead();
      break;
    case OptionEntry::Easy:
      OptionsRoom::ChooseDifficulty(Difficulties::Easy);
      break;
    case OptionEntry::Normal:
      OptionsRoom::ChooseDifficulty(Difficulties::Normal);
      break;
    case OptionEntry::Hard:
      OptionsRoom::ChooseDifficulty(Difficulties::Hard);
      break;
    case OptionEntry::SoundOn:
      OptionsRoom::TurnSound(true);
      break;
    case OptionEntry::SoundOff:
      OptionsRoom::TurnSound(false);
      break;
  }
}

}  // namespace

void TPfeil::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // Right first: when both are held, Right renews LastKey and Left is locked.
  if (KeyHeld(isRight) && Clock - LastKey >= 100) {
    PlayEffect(SoundEffect::Select);
    if (const OptionEntry* entry = EntryAt(X)) MoveTo(*this, *entry, +1);
    LastKey = Clock;
  }
  if (KeyHeld(isLeft) && Clock - LastKey >= 100) {
    PlayEffect(SoundEffect::Select);
    if (const OptionEntry* entry = EntryAt(X)) MoveTo(*this, *entry, -1);
    LastKey = Clock;
  }
  // Applied in every frame Return is held; applying an entry again changes
  // nothing, so it needs no lock.
  if (KeyHeld(isButton2))
    if (const OptionEntry* entry = EntryAt(X)) Apply(*this, *entry);
  Clock = Clock + MoveCount;
}
