#include "game/sections.h"

void ScoreSection() {}
