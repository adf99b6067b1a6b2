#include "game/sections.h"

void InGameSection() {}
