// The web build draws text with stb_truetype.
#include "platform/text_rasterizer.h"
#include "platform/web/text_stb.h"

std::unique_ptr<TextRasterizer> MakeTextRasterizer() {
  return MakeStbTextRasterizer();
}
