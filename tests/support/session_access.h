#pragma once
// Short ways into a running GameSession: its sprites, pictures, sounds,
// music and keys.
#include <algorithm>
#include <string>
#include <vector>

#include "game/base/form.h"
#include "platform/input.h"
#include "support/fixtures.h"

inline TSpriteEngine* Engine(GameSession& g) {
  return g.form().DXSprite.Engine;
}

inline TPictureCollectionItem* Picture(GameSession& g, const char* name) {
  return g.form().DXImageList.Items.Find(name);
}

template <typename T>
std::vector<T*> SpritesOf(GameSession& g) {
  std::vector<T*> found;
  for (TSprite* s : g.form().DXSprite.Engine->Sprites())
    if (T* t = dynamic_cast<T*>(s)) found.push_back(t);
  return found;
}

// The one sprite of that class, or null.
template <typename T>
T* The(GameSession& g) {
  const std::vector<T*> found = SpritesOf<T>(g);
  return found.size() == 1 ? found[0] : nullptr;
}

template <typename T>
int Count(GameSession& g) {
  return int(SpritesOf<T>(g).size());
}

// Whether the engine still holds `sprite`, whatever its class.
inline bool Alive(GameSession& g, const TSprite* sprite) {
  for (TSprite* s : Engine(g)->Sprites())
    if (s == sprite) return true;
  return false;
}

// How often the effect `name` was started in the last iteration.
inline int Sounded(GameSession& g, const std::string& name) {
  const auto& sounds = g.sim().sounds();
  return int(std::count(sounds.begin(), sounds.end(), name));
}

inline bool Played(GameSession& g, const std::string& name) {
  return Sounded(g, name) > 0;
}

inline bool MusicPlaying(GameSession& g) {
  return g.form().DXMusikList.Items.Find("Musik")->Playing();
}

// The key held down (or let go); input states change at the next frame.
inline void Hold(GameSession& g, Key key, bool down = true) {
  g.form().Events().keyChanged(key, down);
}
