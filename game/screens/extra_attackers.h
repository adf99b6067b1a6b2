#pragma once

// The attackers that levels 3 and 7 get on top of their waves, on a frame
// rhythm; run in every frame of a running level.
void ExtraAttackers();
