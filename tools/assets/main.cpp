// tessaril-assets: packs PNG, WAV and Ogg Vorbis files into the game's image and wave
// lists, unpacks them again, lists them and draws a contact sheet.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/assets/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: tessaril-assets pack-images DIR OUT.dxg | pack-waves DIR OUT.dxw | unpack FILE DIR | "
    "list FILE | sheet IMAGES.dxg OUT.png";

// The command was understood but failed while running; a wrong command line gives kExitUsage
// instead.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Command {
  const char* name;
  // Checked before run is called, so the functions in the table index args without testing its
  // size.
  size_t argumentCount;
  void (*run)(const std::vector<std::string>& args);
};

// The lambdas capture nothing, which is what lets them convert to plain function pointers.
const Command kCommands[] = {
    {"pack-images", 2, [](const auto& a) { packImages(a[0], a[1]); }},
    {"pack-waves", 2, [](const auto& a) { packWaves(a[0], a[1]); }},
    {"unpack", 2, [](const auto& a) { unpackList(a[0], a[1]); }},
    {"list", 1, [](const auto& a) { listItems(a[0], std::cout); }},
    {"sheet", 2, [](const auto& a) { drawSheet(a[0], a[1]); }},
};

// Returns the exit code so that main can report and leave in one statement.
int usageError(const std::string& problem) {
  std::cerr << "tessaril-assets: " << problem << '\n' << kUsage << '\n';
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usageError("no command given");
  const std::string name = argv[1];
  if (name == "-h" || name == "--help") {
    // Requested help goes to standard output with success, unlike the same text after a mistake.
    std::cout << kUsage << '\n';
    return 0;
  }
  // The check on argc above keeps argv + 2 within range; with a command alone the range is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& command : kCommands) {
    if (name != command.name) continue;
    if (args.size() != command.argumentCount)
      return usageError(name + " takes " + std::to_string(command.argumentCount) + " argument" +
                        (command.argumentCount == 1 ? "" : "s"));
    try {
      command.run(args);
      // Output may sit in a buffer until now, so a full disk or closed pipe can first show here.
      // Without the flush and the test, list could report success for lost output.
      std::cout.flush();
      if (!std::cout) throw std::runtime_error("cannot write to standard output");
      return 0;
    } catch (const std::exception& error) {
      std::cerr << "tessaril-assets: " << error.what() << '\n';
      return kExitFailure;
    }
  }
  return usageError("unknown command '" + name + "'");
}
