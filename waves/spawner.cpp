#include "game/sections.h"

void GegnerTTimer() {}
