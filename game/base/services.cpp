/*
 * Short calls into Form1's components, so Form1 must exist before they are used. Effects and music
 * start only while Options().SoundOn is 1; LoadMusic and StopMusic do not look at it.
 */
#include "game/base/services.h"

#include "game/base/form.h"
#include "game/base/state.h"

TSpriteEngine* Sprites() {
  return Form1->DXSprite.Engine;
}

TPictureCollectionItem* Picture(const std::string& name) {
  return Form1->DXImageList.Items.Find(name);
}

void SetPicture(TImageSprite& sprite, const std::string& name) {
  // The image is set first, because the size is read from it.
  sprite.Image = Picture(name);
  sprite.Width = sprite.Image->Width();
  sprite.Height = sprite.Image->Height();
}

bool KeyHeld(TDXInputState state) {
  return Form1->DXInput.States.Contains(state);
}

void PlayEffect(SoundEffect effect) {
  if (Options().SoundOn == 1)
    Form1->DXWaveList.Items.Find(std::string(EffectName(effect)))->Play(false);
}

void LoadMusic(const std::string& file) {
  Form1->DXMusikList.Items.LoadFromFile(file);
}

void StartMusic() {
  if (Options().SoundOn == 1) Form1->DXMusikList.Items.Find("Musik")->Play(false);
}

void StopMusic() {
  Form1->DXMusikList.Items.Find("Musik")->Stop();
}
