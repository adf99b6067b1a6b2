#pragma once
// The wave timer (the form's GegnerT) belongs to the waves: the spawner sets
// its intervals on each tick, and the rest of the game asks for it by these.
// Declared with the waves' room, below the screens: the fighter and the menu
// call them, and the spawner that defines them makes enemies that aim at the
// fighter, so a header among the spawner's would close a ring of folders.

// A new game: the first wave comes a second after the waves start.
void PrepareFirstWave();
// The fighter has flown in: the waves run.
void StartWaves();
// The game is over and left: no more waves.
void StopWaves();
