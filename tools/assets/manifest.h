#pragma once
// The manifest beside the PNG or WAV files of a packable directory. Items are
// packed in the order of its lines. See docs/asset-formats.md.
#include <string>
#include <vector>

constexpr const char* kManifestName = "manifest.txt";

struct ImageManifestLine {
  std::string name;
  std::string file;  // relative to the manifest's directory
  int patternWidth = 0;
  int patternHeight = 0;
  int lineNumber = 0;
};

struct WaveManifestLine {
  std::string name;
  std::string file;
  bool loop = false;
  int lineNumber = 0;
};

std::vector<ImageManifestLine> readImageManifest(const std::string& path);
std::vector<WaveManifestLine> readWaveManifest(const std::string& path);
void writeImageManifest(const std::string& path, const std::vector<ImageManifestLine>& lines);
void writeWaveManifest(const std::string& path, const std::vector<WaveManifestLine>& lines);
