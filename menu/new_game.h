#pragma once

// Resets the player's progress and starts the music of level 1. It only sets
// state: the in-game section of the same frame builds the level.
void NewGameSetUp();
