#pragma once
// The form's components as the sprites and screens use them, so that each
// use is one call rather than a chain through Form1.
#include <string>

#include "platform/effect_table.h"
#include "platform/image_list.h"
#include "platform/input.h"
#include "platform/sprite.h"

// The engine every game sprite is made in.
TSpriteEngine* Sprites();

// A picture of the image list by name (the lookup ignores letter case).
TPictureCollectionItem* Picture(const std::string& name);
// Shows the named picture, the sprite's size that of one of its patterns.
void SetPicture(TImageSprite& sprite, const std::string& name);

bool KeyHeld(TDXInputState state);

// Starts a sound effect, unless sound is switched off; it is never waited for.
void PlayEffect(SoundEffect effect);

// The music is one item, "Musik", of the file loaded last.
void LoadMusic(const std::string& file);
void StartMusic();  // unless sound is switched off
void StopMusic();
