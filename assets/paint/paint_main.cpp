// tessaril-paint: paints every picture of the game and writes "Grafik.dxg",
// or the program's icon for desktop menus.
//
//   tessaril-paint <Grafik.dxg> [--png <directory>]
//   tessaril-paint --icon <size> <file.png>
//
// With --png every picture is also written as a PNG strip for looking at.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/paint/paint.h"
#include "platform/asset_format.h"

namespace {

// Every picture the game looks up by name.
const char* const kExpectedNames[] = {
    "Morwick",  "Titel",    "Start",      "Option",     "Exit",      "Seite1",    "Seite2",
    "Pfeil",    "Easy",     "Normal",     "Hard",       "Soundon",   "Soundoff",  "Back",
    "Lock",     "Hint1",    "Hint2",      "Hint3",      "Megaauf",   "Mega",      "PowerBar",
    "Licon",    "BalkenO",  "BalkenR",    "MiniGunBuy", "Laserbuy",  "MisselBuy", "MegaBuy",
    "BuyPower", "NextLev",  "Cost",       "UMiniGun",   "ULaser",    "UMissel",   "UMega",
    "MaxUpg",   "NoMoney",  "UPower",     "Extro",      "Total",     "Points",    "MiniGunSE",
    "LaserSE",  "MisselSE", "PowerP",     "MegaP",      "KampfAni",  "GameOver",  "Explob",
    "Minigun1", "MiniGun2", "Laser1",     "Laser2",     "Laser3",    "Laser4",    "MegaLaser",
    "Rakete",   "Raketegr", "MegaMissel", "Explok",     "Antrieb",   "WL1",       "WL2",
    "WL3",      "WL4",      "Gegner1",    "Gegner2",    "Gegner3",   "Gegner4",   "Gegner5",
    "Gegner6",  "Gegner7",  "Gegner8",    "Gegner9",    "Gegner10",  "Gegner11",  "Gegner12",
    "Gegner13", "Gegner14", "Gegner15",   "Gegner16",   "G4S",       "G5S",       "G6S",
    "G7S",      "G9S",      "G10S",       "G11S",       "G12S",      "G13S",      "G15S",
    "E1S",      "EndG1",    "EndG2",      "EndG3",      "EndGT",     "BonusG",    "Energy",
    "Money",    "1Up",      "Shop",       "GKampf",     "BuySelect", "BackGame",
};
// This count is kept apart from the table so that adding or dropping a name needs two matching
// edits. checkNames also compares the number of recipes against it.
constexpr size_t kPictureCount = 104;
static_assert(std::size(kExpectedNames) == kPictureCount);

std::string lowerCase(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The game matches names without regard to case, so the check does too.
// Returns an empty string when the list is complete, else what is wrong.
std::string checkNames(const RecipeList& recipes) {
  // Counts the recipes under each lower-case name.
  std::map<std::string, int> seen;
  std::string problems;
  for (const PictureRecipe& r : recipes) {
    // Testing for exactly 2 reports a name once, even when three or more recipes share it.
    if (++seen[lowerCase(r.name)] == 2) problems += "  duplicate: " + r.name + "\n";
    // renderAll depends on this test: it sizes buffers from these numbers without checking them,
    // and calling an empty paint function would throw.
    if (r.width <= 0 || r.height <= 0 || r.patterns <= 0 || !r.paint)
      problems += "  incomplete recipe: " + r.name + "\n";
  }
  std::set<std::string> expected;
  for (const char* name : kExpectedNames) {
    expected.insert(lowerCase(name));
    if (!seen.count(lowerCase(name))) problems += std::string("  missing: ") + name + "\n";
  }
  for (const PictureRecipe& r : recipes)
    if (!expected.count(lowerCase(r.name))) problems += "  unexpected: " + r.name + "\n";
  // The total alone proves little: one duplicate plus one missing name still makes 104, which is
  // why the names are compared first.
  if (recipes.size() != kPictureCount)
    problems += "  " + std::to_string(recipes.size()) + " pictures instead of " +
                std::to_string(kPictureCount) + "\n";
  return problems;
}

// Undoes Cairo's multiplication of colour by alpha, rounding to nearest. Channel 64 at alpha 128
// gives (64 * 255 + 64) / 128 = 128. Alpha must not be 0, and the minimum keeps a channel larger
// than its alpha from overflowing the byte.
uint8_t unpremultiply(uint32_t channel, uint32_t alpha) {
  return uint8_t(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

// Paints one pattern and copies it, as straight alpha, into its place in the strip.
void renderPattern(const PictureRecipe& recipe, int pattern, ImageEntry& entry) {
  // Each call has its own surface and context, so patterns can be painted on several threads at
  // once. A new image surface starts out fully transparent, as the painters expect.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, recipe.width, recipe.height);
  cairo_t* cr = cairo_create(surface);
  recipe.paint(cr, pattern);
  cairo_destroy(cr);
  // Cairo may still hold pending drawing, so the surface must be flushed before its pixels are
  // read directly.
  cairo_surface_flush(surface);

  const uint8_t* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes, so it is added to the byte pointer before the cast to 32-bit pixels.
  const int stride = cairo_image_surface_get_stride(surface);
  const int stripWidth = entry.stripWidth();
  for (int y = 0; y < recipe.height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    // Patterns lie side by side in the strip. With a strip 200 wide and patterns 50 wide, row 3 of
    // pattern 2 starts at 3 * 200 + 2 * 50 = 700.
    uint32_t* out = entry.pixels.data() + size_t(y) * stripWidth + size_t(pattern) * recipe.width;
    for (int x = 0; x < recipe.width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      // A transparent pixel has no colour to recover, and dividing by its alpha would be a
      // division by zero.
      if (a == 0) {
        out[x] = 0;
        continue;
      }
      const uint32_t r = unpremultiply((p >> 16) & 0xFF, a);
      const uint32_t g = unpremultiply((p >> 8) & 0xFF, a);
      const uint32_t b = unpremultiply(p & 0xFF, a);
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_destroy(surface);
}

// Allocates every strip first, then lets a group of threads take single patterns from one job
// list. The recipes must have passed checkNames. The result keeps the order of the recipes,
// whatever order the jobs run in.
std::vector<ImageEntry> renderAll(const RecipeList& recipes) {
  std::vector<ImageEntry> entries(recipes.size());
  struct Job {
    size_t recipe;
    int pattern;
  };
  std::vector<Job> jobs;
  for (size_t i = 0; i < recipes.size(); ++i) {
    const PictureRecipe& r = recipes[i];
    entries[i].name = r.name;
    entries[i].patternWidth = r.width;
    entries[i].patternHeight = r.height;
    entries[i].patternCount = r.patterns;
    // The buffers get their final size before any thread starts, so none moves while workers write
    // to it. Starting with size_t keeps the product out of int arithmetic.
    entries[i].pixels.assign(size_t(r.width) * r.height * r.patterns, 0);
    for (int p = 0; p < r.patterns; ++p) jobs.push_back({i, p});
  }
  // Big pictures first, so that no thread is left with one at the end.
  std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) {
    // The area of one pattern is compared, not of the whole strip, because a job paints just one
    // pattern.
    return recipes[a.recipe].width * recipes[a.recipe].height >
           recipes[b.recipe].width * recipes[b.recipe].height;
  });

  // Each job writes only its own pattern's pixels, so the threads share nothing
  // but the job counter and the output does not depend on their timing.
  std::atomic<size_t> nextJob{0};
  // Written only by the worker that first turns `failed` to true, and read after the joins, so it
  // needs no lock.
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto worker = [&] {
    try {
      // The atomic increment hands each index to one worker. After a failure the others finish the
      // pattern in hand and take no more.
      for (size_t j = nextJob++; j < jobs.size() && !failed; j = nextJob++)
        renderPattern(recipes[jobs[j].recipe], jobs[j].pattern, entries[jobs[j].recipe]);
    } catch (...) {
      // An exception leaving a thread's function would end the program, so the first one is kept
      // for the calling thread and later ones are dropped.
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into one
  // thread.
  const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  // Counting starts at 1 because the calling thread works through the jobs too.
  for (unsigned t = 1; t < threadCount; ++t) threads.emplace_back(worker);
  worker();
  // The workers refer to local variables of this function, so they must end before it returns or
  // rethrows.
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
  return entries;
}

// Turns the straight alpha of the strips back into Cairo's premultiplied form, the reverse of
// renderPattern.
void writePngs(const std::vector<ImageEntry>& entries, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const ImageEntry& e : entries) {
    const int w = e.stripWidth();
    const int h = e.patternHeight;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x) {
        const uint32_t p = e.pixels[size_t(y) * w + x];
        const uint32_t a = p >> 24;
        // Adding 127 rounds to nearest: colour 128 at alpha 128 gives (16384 + 127) / 255 = 64,
        // the value unpremultiply started from in its example.
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        row[x] =
            (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
      }
    }
    // Tells Cairo that the pixels were changed behind its back, so that it does not use stale
    // contents.
    cairo_surface_mark_dirty(s);
    const std::string file = (dir / (e.name + ".png")).string();
    // A strip that cannot be written is reported, and the loop goes on with the next one.
    if (cairo_surface_write_to_png(s, file.c_str()) != CAIRO_STATUS_SUCCESS)
      std::fprintf(stderr, "tessaril-paint: cannot write %s\n", file.c_str());
    cairo_surface_destroy(s);
  }
}

// Returns the exit status of the program: 2 for a bad size, 1 when the file cannot be written, 0
// on success.
int writeIcon(const std::string& sizeText, const std::string& file) {
  char* end = nullptr;
  const long size = std::strtol(sizeText.c_str(), &end, 10);
  // Text after the number, as in "64px", leaves `end` on the 'p' and is refused. An empty string
  // parses as 0 and fails the range test.
  if (*end != '\0' || size < 16 || size > 1024) {
    std::fprintf(stderr, "tessaril-paint: icon size '%s' is not 16 .. 1024\n", sizeText.c_str());
    return 2;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size), int(size));
  cairo_t* cr = cairo_create(s);
  PaintIcon(cr, int(size));
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "tessaril-paint: cannot write %s: %s\n", file.c_str(),
                 cairo_status_to_string(status));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Icon mode is recognised only when --icon is the first argument.
  if (argc >= 2 && std::string(argv[1]) == "--icon") {
    if (argc != 4) {
      std::fprintf(stderr, "usage: tessaril-paint --icon <size> <file.png>\n");
      return 2;
    }
    return writeIcon(argv[2], argv[3]);
  }
  std::string output;
  std::string pngDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A --png without a directory after it fails this test and the next one, and so ends in the
    // usage message.
    if (arg == "--png" && i + 1 < argc) {
      pngDir = argv[++i];
    } else if (output.empty() && !arg.starts_with("--")) {
      output = arg;
    } else {
      // An empty output stands for a usage error below. Leaving the loop keeps a later argument
      // from filling it again.
      output.clear();
      break;
    }
  }
  if (output.empty()) {
    std::fprintf(stderr,
                 "usage: tessaril-paint <Grafik.dxg> [--png <directory>]\n"
                 "       tessaril-paint --icon <size> <file.png>\n");
    return 2;
  }

  try {
    const auto start = std::chrono::steady_clock::now();
    RecipeList recipes;
    AddInterfacePictures(recipes);
    AddPlayerPictures(recipes);
    AddEnemyPictures(recipes);
    AddBossPictures(recipes);
    // Checked before painting, so a wrong list costs no rendering time and leaves the output file
    // alone.
    const std::string problems = checkNames(recipes);
    if (!problems.empty()) {
      std::fprintf(stderr, "tessaril-paint: the picture list is wrong:\n%s", problems.c_str());
      return 1;
    }
    const std::vector<ImageEntry> entries = renderAll(recipes);
    // Reached only when every pattern was painted, since renderAll rethrows a painter's exception.
    writeImageList(output, entries);
    if (!pngDir.empty()) writePngs(entries, pngDir);
    // The time covers writing the files as well as painting.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("tessaril-paint: %zu pictures painted in %.0f ms\n", entries.size(), ms);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaril-paint: %s\n", e.what());
    return 1;
  }
  return 0;
}
