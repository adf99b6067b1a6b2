/*
 * Draws numbers by stepping the shared RandSeed, even when n is not positive.
 */
#include "platform/random.h"

#include "platform/timers.h"

int Random(int n) {
  RandSeed = RandSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  return int((uint64_t(RandSeed) * uint64_t(n)) >> 32);
}

void Randomize() {
  RandSeed = uint32_t(TimeOfDayMs());
}
