#include "game/sections.h"

void OptionsSection() {}
