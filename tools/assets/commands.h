#pragma once
// The sub-commands of tessaril-assets. Each raises EPlatformError with a
// message naming the file at fault.
#include <iosfwd>
#include <string>

void packImages(const std::string& dir, const std::string& out);
void packWaves(const std::string& dir, const std::string& out);
void unpackList(const std::string& file, const std::string& dir);
void listItems(const std::string& file, std::ostream& out);
void drawSheet(const std::string& imageList, const std::string& outPng);
