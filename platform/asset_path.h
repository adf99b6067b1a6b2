#pragma once
#include <string>

// The asset files are opened by bare name: from the current directory, or,
// when they are not there, from the data directory installed beside the
// executable.
void SetExecutablePath(const std::string& argv0);
std::string ResolveAssetPath(const std::string& fileName);
void SetAssetDirectory(const std::string& dir);  // overrides both (the simulator's --data)
