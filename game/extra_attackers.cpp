#include "game/extra_attackers.h"

void ExtraAttackers() {}
