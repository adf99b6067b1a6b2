/*
 * Turns a directory of PNG or sound files and its manifest into one image or wave list, takes such
 * a list apart again, and prints what it holds. Packing loads each file the manifest names, checks
 * it against its line, and writes the list only after the last item has passed. Unpacking and
 * listing read the whole list into memory and let its magic number, not its file name, choose
 * between the image and the wave path. Unpacking writes the item files first and then a manifest
 * in the same order, in the form that packing reads.
 */
#include "tools/assets/commands.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>

#include "platform/asset_format.h"
#include "tools/assets/manifest.h"
#include "tools/assets/png_io.h"
#include "tools/assets/wav_io.h"

namespace fs = std::filesystem;

namespace {

// An absolute file replaces dir altogether, as the path operator / does; a relative one is
// appended.
std::string joinPath(const std::string& dir, const std::string& file) {
  return (fs::path(dir) / file).string();
}

std::string lowerCase(std::string text) {
  // tolower is undefined for negative values other than EOF, so the cast is needed where char is
  // signed.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A file name for an item that is safe on every file system and distinct
// from the others even where letter case is not told apart.
class FileNamer {
 public:
  // Characters other than letters, digits, '-' and '_' become '_', then a number is added until
  // the name is new. With ".png", "Tile A" gives "Tile_A.png"; a later "tile.a" gives
  // "tile_a.png", which differs only in case, so it becomes "tile_a-2.png".
  std::string next(const std::string& itemName, const std::string& extension) {
    std::string base;
    for (char c : itemName)
      base += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    std::string file = base + extension;
    // Each candidate is tried by inserting it, so the name that ends the loop is already reserved,
    // and numbered names are checked against earlier items too.
    for (int suffix = 2; !used_.insert(lowerCase(file)).second; ++suffix)
      file = base + "-" + std::to_string(suffix) + extension;
    return file;
  }

 private:
  // Keys are in lower case and include the extension, so x.wav and x.ogg can stand side by side.
  // One namer has to serve a whole directory.
  std::set<std::string> used_;
};

void makeDirectory(const std::string& dir) {
  std::error_code error;
  // An existing directory makes the call return false without an error, so the error code is
  // tested and not the result.
  fs::create_directories(dir, error);
  if (error) throw EPlatformError(dir + ": cannot create directory: " + error.message());
}

// The extension of a file name in lower case, with its dot.
std::string extensionOf(const std::string& file) {
  return lowerCase(fs::path(file).extension().string());
}

// Callers test for ImageList and treat any other kind as a wave list, so Unknown must be stopped
// here.
AssetKind kindOf(const std::string& file, const std::vector<uint8_t>& bytes) {
  const AssetKind kind = detectAssetKind(bytes);
  if (kind == AssetKind::Unknown)
    throw EPlatformError(file + ": neither an image list nor a wave list (unknown magic number)");
  return kind;
}

}  // namespace

void packImages(const std::string& dir, const std::string& out) {
  const std::string manifest = joinPath(dir, kManifestName);
  std::vector<ImageEntry> entries;
  for (const ImageManifestLine& line : readImageManifest(manifest)) {
    const std::string file = joinPath(dir, line.file);
    PixelStrip strip = readPng(file);
    // The picture must be exactly one row of patterns: 128x32 with 32x32 patterns holds 4, while
    // 130x32 leaves a remainder of 2 and is refused. The manifest reader admits no width below 1,
    // so the division is defined.
    if (strip.height != line.patternHeight || strip.width % line.patternWidth != 0)
      throw EPlatformError(manifest + ":" + std::to_string(line.lineNumber) + ": " + file + " is " +
                           std::to_string(strip.width) + "x" + std::to_string(strip.height) +
                           ", not a strip of " + std::to_string(line.patternWidth) + "x" +
                           std::to_string(line.patternHeight) + " patterns");
    entries.push_back({line.name, line.patternWidth, line.patternHeight,
                       strip.width / line.patternWidth, std::move(strip.pixels)});
  }
  // Reached only when every line has passed, so a bad item stops the command before the list is
  // written.
  writeImageList(out, entries);
}

void packWaves(const std::string& dir, const std::string& out) {
  const std::string manifest = joinPath(dir, kManifestName);
  std::vector<WaveEntry> entries;
  for (const WaveManifestLine& line : readWaveManifest(manifest)) {
    const std::string file = joinPath(dir, line.file);
    // Compared in lower case, so "HIT.WAV" is accepted as well.
    const std::string extension = extensionOf(line.file);
    if (extension == ".ogg") {
      // Stored as it is: the game streams it, so it is never re-encoded.
      entries.push_back(MakeVorbisWave(line.name, line.loop, readWholeFile(file), file));
    } else if (extension == ".wav") {
      PcmSound sound = readWav(file);
      entries.push_back(
          {line.name, line.loop, sound.sampleRate, sound.channels, std::move(sound.samples)});
    } else {
      throw EPlatformError(manifest + ":" + std::to_string(line.lineNumber) + ": " + line.file +
                           " is neither a .wav nor an .ogg file");
    }
  }
  writeWaveList(out, entries);
}

void unpackList(const std::string& file, const std::string& dir) {
  const std::vector<uint8_t> bytes = readWholeFile(file);
  // Settled before the directory is made, so a file of an unknown kind leaves no empty directory
  // behind.
  const AssetKind kind = kindOf(file, bytes);
  makeDirectory(dir);
  FileNamer namer;
  if (kind == AssetKind::ImageList) {
    std::vector<ImageManifestLine> lines;
    // The reference is not const so that the pixels can be moved out; the name and pattern size
    // are still needed for the manifest line.
    for (ImageEntry& e : parseImageList(bytes, file)) {
      const std::string png = namer.next(e.name, ".png");
      writePng(joinPath(dir, png), {e.stripWidth(), e.patternHeight, std::move(e.pixels)});
      lines.push_back({e.name, png, e.patternWidth, e.patternHeight, 0});
    }
    // The line numbers are 0 above because they serve error messages on reading and are not
    // written.
    writeImageManifest(joinPath(dir, kManifestName), lines);
  } else {
    std::vector<WaveManifestLine> lines;
    for (WaveEntry& e : parseWaveList(bytes, file)) {
      if (e.codec == WaveCodec::Vorbis) {
        const std::string ogg = namer.next(e.name, ".ogg");
        writeWholeFile(joinPath(dir, ogg), e.vorbis);
        lines.push_back({e.name, ogg, e.loop, 0});
      } else {
        const std::string wav = namer.next(e.name, ".wav");
        writeWav(joinPath(dir, wav), {e.sampleRate, e.channels, std::move(e.samples)});
        lines.push_back({e.name, wav, e.loop, 0});
      }
    }
    writeWaveManifest(joinPath(dir, kManifestName), lines);
  }
}

void listItems(const std::string& file, std::ostream& out) {
  const std::vector<uint8_t> bytes = readWholeFile(file);
  if (kindOf(file, bytes) == AssetKind::ImageList) {
    for (const ImageEntry& e : parseImageList(bytes, file))
      out << e.name << ' ' << e.patternWidth << 'x' << e.patternHeight << " patterns "
          << e.patternCount << '\n';
  } else {
    for (const WaveEntry& e : parseWaveList(bytes, file)) {
      char seconds[32];
      // Formatting into a buffer gives two decimals without changing the number format of the
      // caller's stream.
      std::snprintf(seconds, sizeof seconds, "%.2f", e.seconds());
      out << e.name << ' ' << e.sampleRate << " Hz " << e.channels << " ch " << seconds << " s "
          << (e.loop ? "loop" : "once") << (e.codec == WaveCodec::Vorbis ? " vorbis" : " pcm")
          << '\n';
    }
  }
}
