#pragma once
// Every picture the game uses: its pattern size, pattern count and how the
// game animates it.
#include <vector>

enum class Anim { None, Loop, Once };

struct PictureSize {
  const char* name;
  int width, height, patterns;
  Anim anim = Anim::None;
  bool atLeast = false;    // the count is a minimum, not exact
  bool enemySide = false;  // used by an enemy, a boss or a pickup
};

const std::vector<PictureSize>& GamePictures();
