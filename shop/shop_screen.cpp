#include "game/sections.h"

void ShopLeaveSection() {}
void ShopSection() {}
