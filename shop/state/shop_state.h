#pragma once
// The shop's state: what its cursor offers and asks, written by the shop
// alone (its screen and its cursor), read by everyone else through Shop().
#include <cstdint>

class TBuy;

struct ShopState {
  int32_t ItemCost = 0;           // the price of the item under the cursor
  uint8_t ShopCursorCreated = 0;  // the cursor is made once per visit
  uint8_t ShopMessage = 0;        // one of ShopMessages
};

class ShopRoom {
 public:
  static const ShopState& State() { return state_; }

 private:
  friend class TBuy;           // the cursor: the offer, the price, the refusal
  friend void OpenShop();      // opening a visit
  friend void ShopSection();   // making the cursor
  friend class StateRegistry;  // the trace, --set and the reset to program start
  static inline ShopState state_;
};

inline const ShopState& Shop() {
  return ShopRoom::State();
}
