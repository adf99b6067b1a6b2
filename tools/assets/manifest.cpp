/*
 * Reads and writes the text manifests that tie item names to files, one item per line. Reading
 * goes through one path for both kinds: the file is split into rows of fields, the field count is
 * checked, and then each field is converted. A mistake ends the read with an EPlatformError that
 * carries the path and line, so callers never see a partial list. Writing puts the expected line
 * form in a '#' comment at the top, which reading skips again.
 */
#include "tools/assets/manifest.h"

#include <charconv>
#include <sstream>

#include "platform/asset_format.h"

namespace {

constexpr const char* kImageLineForm = "NAME FILE.png PATTERN_W PATTERN_H";
constexpr const char* kWaveLineForm = "NAME FILE.wav|FILE.ogg loop|once";

struct ManifestRow {
  std::vector<std::string> fields;
  // Counted from 1 over all lines of the file, skipped ones included, so it matches what an editor
  // shows.
  int lineNumber = 0;
};

// Splits the manifest into whitespace-separated fields, skipping blank lines
// and lines whose first field starts with '#'.
std::vector<ManifestRow> readRows(const std::string& path) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  std::vector<ManifestRow> rows;
  std::string line;
  for (int number = 1; std::getline(text, line); ++number) {
    std::istringstream words(line);
    ManifestRow row{{}, number};
    // Any run of whitespace separates fields, so tabs work and the carriage return of a CRLF line
    // disappears. A name containing a space becomes two fields and fails the count check.
    for (std::string word; words >> word;) row.fields.push_back(word);
    // The emptiness test must come first; extracted words are never empty, so the first character
    // then exists.
    if (row.fields.empty() || row.fields[0][0] == '#') continue;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Gives "dir/manifest.txt:12: problem". Being noreturn, it lets callers go on as if their check
// had held.
[[noreturn]] void failAt(const std::string& path, int line, const std::string& problem) {
  throw EPlatformError(path + ":" + std::to_string(line) + ": " + problem);
}

// Must run before the fields of a row are indexed, since rows arrive with any number of them.
void expectFieldCount(const std::string& path, const ManifestRow& row, size_t count,
                      const char* form) {
  if (row.fields.size() != count)
    failAt(path, row.lineNumber,
           "expected '" + std::string(form) + "', found " + std::to_string(row.fields.size()) +
               " fields");
}

int parseSide(const std::string& path, int line, const std::string& text, const char* what) {
  int value = 0;
  // from_chars takes no leading space or plus sign and reports overflow as an error. Comparing end
  // with the end of the text refuses trailing characters: "32px" parses as 32 but stops at the
  // 'p'. "-4" parses completely and falls to the lower bound.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > asset_limits::kMaxPatternSide)
    failAt(path, line,
           std::string(what) + " '" + text + "' is not a number in 1.." +
               std::to_string(asset_limits::kMaxPatternSide));
  return value;
}

}  // namespace

std::vector<ImageManifestLine> readImageManifest(const std::string& path) {
  std::vector<ImageManifestLine> lines;
  for (const ManifestRow& row : readRows(path)) {
    expectFieldCount(path, row, 4, kImageLineForm);
    lines.push_back({row.fields[0], row.fields[1],
                     parseSide(path, row.lineNumber, row.fields[2], "pattern width"),
                     parseSide(path, row.lineNumber, row.fields[3], "pattern height"),
                     row.lineNumber});
  }
  return lines;
}

std::vector<WaveManifestLine> readWaveManifest(const std::string& path) {
  std::vector<WaveManifestLine> lines;
  for (const ManifestRow& row : readRows(path)) {
    expectFieldCount(path, row, 3, kWaveLineForm);
    const std::string& mode = row.fields[2];
    // Checked here because the comparison below would silently take a misspelt mode for "once".
    if (mode != "loop" && mode != "once")
      failAt(path, row.lineNumber, "expected 'loop' or 'once', found '" + mode + "'");
    lines.push_back({row.fields[0], row.fields[1], mode == "loop", row.lineNumber});
  }
  return lines;
}

void writeImageManifest(const std::string& path, const std::vector<ImageManifestLine>& lines) {
  std::string text = std::string("# image list: ") + kImageLineForm + "\n";
  for (const ImageManifestLine& l : lines)
    text += l.name + " " + l.file + " " + std::to_string(l.patternWidth) + " " +
            std::to_string(l.patternHeight) + "\n";
  // The call gets a pointer into text and its length, so text has to stay alive and unchanged
  // until it returns.
  writeWholeFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void writeWaveManifest(const std::string& path, const std::vector<WaveManifestLine>& lines) {
  std::string text = std::string("# wave list: ") + kWaveLineForm + "\n";
  for (const WaveManifestLine& l : lines)
    text += l.name + " " + l.file + " " + (l.loop ? "loop" : "once") + "\n";
  writeWholeFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}
