#pragma once
// The largest data files of each kind that the budgets allow
// (asset_limits), made from the game's own data: its items, and one more
// that fills what the budget leaves in the way that costs the most once
// loaded. The encoder keeps to the budgets, so each is a file the game
// accepts.
#include <cstdint>
#include <string>
#include <vector>

// The pictures, and a picture of random colours whose alpha alternates
// between transparent and opaque (the most alpha runs a pixel can have).
std::vector<uint8_t> WorstImageList(const std::string& dataDir);
// The effects, and one of random samples at the mixer's rate filling the
// samples and mixed frames budgets.
std::vector<uint8_t> WorstEffectsList(const std::string& dataDir);
// The music of `musicFile`, and copies of its stream under other names up
// to the Vorbis budget: each is copied out of the file's buffer on loading.
std::vector<uint8_t> WorstMusicList(const std::string& dataDir, const std::string& musicFile);
