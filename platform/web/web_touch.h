#pragma once
// The page's touch controls (page/touch.js): each one holds the key it
// stands for, as that key would, through the same holders as the keyboard
// and the pads, so the game, its recordings and its trace cannot tell them
// apart.
#include "platform/backend.h"
#include "platform/input.h"

// Delivers what the touch controls did since the last call.
void DeliverTouchKeys(KeyHolders& holders, const FormEvents& events);
