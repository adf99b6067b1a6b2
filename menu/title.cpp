#include "game/sections.h"

void TitleFadeSection() {}
void TitleMenuSection() {}
