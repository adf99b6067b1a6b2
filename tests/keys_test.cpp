// The key table: each window system's numbering of a place finds its key,
// and no place or name stands for two keys.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "support/param_name.h"

namespace {

// Places as each system documents them, where they are easy to get wrong: the
// arrows and the keypad share set-1 make codes and differ by the extended
// bit; the keypad's Enter is the game's Return.
struct PlaceCase {
  // Becomes the test's name through ByName(), so it has to be unique in the suite and made of
  // letters, digits and underscores.
  std::string name;
  // The set-1 make code, with kExtendedScanCode or'ed in where the extended bit tells two places
  // apart.
  uint16_t pcScanCode;
  const char* domCode;
  uint16_t usbUsage;
  // Empty for a place the game binds to nothing; all three lookups must then return std::nullopt.
  std::optional<Key> key;
};

// One code for two places: with the extended bit it is the arrow, without it the keypad's 8.
constexpr uint16_t kPcUpOrKeypad8 = 0x48;
constexpr uint16_t kPcEnter = 0x1C;
constexpr uint16_t kPcEscape = 0x01;
constexpr uint16_t kPcA = 0x1E;
constexpr uint16_t kUsbUp = 0x52, kUsbKeypad8 = 0x60, kUsbEnter = 0x28, kUsbKeypadEnter = 0x58;
constexpr uint16_t kUsbEscape = 0x29, kUsbA = 0x04;

class KeyPlaces : public testing::TestWithParam<PlaceCase> {};

// The three numberings are looked up separately, so a wrong entry in one column of the table fails
// here even if the other two agree.
TEST_P(KeyPlaces, EachSystemsNumberFindsTheKey) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(KeyAtPcScanCode(c.pcScanCode), c.key);
  EXPECT_EQ(KeyAtDomCode(c.domCode), c.key);
  EXPECT_EQ(KeyAtUsbUsage(c.usbUsage), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Places, KeyPlaces,
    testing::Values(PlaceCase{"ArrowUpIsExtended", kExtendedScanCode | kPcUpOrKeypad8, "ArrowUp",
                              kUsbUp, Key::Up},
                    PlaceCase{"Keypad8IsNot", kPcUpOrKeypad8, "Numpad8", kUsbKeypad8, Key::KP8},
                    PlaceCase{"Enter", kPcEnter, "Enter", kUsbEnter, Key::Return},
                    PlaceCase{"KeypadEnterIsReturn", kExtendedScanCode | kPcEnter, "NumpadEnter",
                              kUsbKeypadEnter, Key::Return},
                    PlaceCase{"Escape", kPcEscape, "Escape", kUsbEscape, Key::Escape},
                    PlaceCase{"UnboundKey", kPcA, "KeyA", kUsbA, std::nullopt}),
    ByName());

// Duplicates show up because insert() returns false in .second for a value already in the set.
// Each name and place is also looked up again, so that the search functions are held to the same
// rows as the table.
TEST(KeyTable, NoPlaceOrNameStandsForTwoKeys) {
  std::set<std::string> names;
  std::set<uint16_t> usb, pc;
  std::set<std::string> dom;
  size_t places = 0;
  for (const KeyRow& row : kKeyTable) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_EQ(KeyByName(row.name), row.key) << row.name;
    for (const KeyPlace& place : row.places) {
      // A row may have fewer places than its array has room for; an entry without a domCode is a
      // free slot. Counting such slots would report their equal contents as duplicates.
      if (!place.domCode) continue;
      ++places;
      EXPECT_TRUE(usb.insert(place.usbUsage).second) << row.name;
      EXPECT_TRUE(pc.insert(place.pcScanCode).second) << row.name;
      EXPECT_TRUE(dom.insert(place.domCode).second) << row.name;
      EXPECT_EQ(KeyAtUsbUsage(place.usbUsage), row.key) << row.name;
      EXPECT_EQ(KeyAtPcScanCode(place.pcScanCode), row.key) << row.name;
      EXPECT_EQ(KeyAtDomCode(place.domCode), row.key) << row.name;
    }
  }
  // Also shows that the loop above really visited places instead of skipping them.
  EXPECT_GT(places, kKeyTable.size());  // Return has two
}

// A heard key has a virtual key but no Key, so looking up its usage must find nothing. If a usage
// stood in both tables, the same press would have two meanings.
TEST(KeyTable, AHeardKeyHasAPlaceOfItsOwnThatNoBoundKeyHas) {
  std::set<uint16_t> usages;
  for (const HeardKeyRow& row : kHeardKeyTable) {
    EXPECT_TRUE(usages.insert(row.usbUsage).second) << row.usbUsage;
    EXPECT_EQ(KeyAtUsbUsage(row.usbUsage), std::nullopt) << row.usbUsage;
    EXPECT_NE(row.virtualKey, 0) << row.usbUsage;
  }
}

// Checks two independent ways to a virtual key, by place and by character, against the row. A key
// with two places, such as Return, must give the same virtual key from both.
TEST(KeyTable, ABoundKeysPlaceAndCharacterGiveItsVirtualKey) {
  for (const KeyRow& row : kKeyTable) {
    for (const KeyPlace& place : row.places) {
      if (!place.domCode) continue;
      EXPECT_EQ(VirtualKeyAtUsbUsage(place.usbUsage), row.virtualKey) << row.name;
    }
    // Zero marks a key that types no character, so there is nothing to look up.
    if (row.typed == 0) continue;
    EXPECT_EQ(VirtualKeyOfCharacter(row.typed), row.virtualKey) << row.name;
  }
}

// Walks the whole table, so a second key that shares Escape's virtual key would fail as well as an
// Escape that is not recognised.
TEST(KeyTable, OnlyEscapeIsEscape) {
  for (const KeyRow& row : kKeyTable)
    EXPECT_EQ(IsEscapeKey(row.virtualKey), row.key == Key::Escape) << row.name;
}

}  // namespace
