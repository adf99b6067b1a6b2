#pragma once
// File names are UTF-8 strings everywhere in the program. std::filesystem
// takes a std::string in the system's narrow encoding, which on Windows is
// not UTF-8 for libstdc++ even under a UTF-8 code page, so every path is made
// and read back through these two.
#include <filesystem>
#include <string>

std::filesystem::path PathFromUtf8(const std::string& name);
std::string Utf8FromPath(const std::filesystem::path& path);

// Standard output and error without the C library's line-end translation:
// the trace written to "-" and the messages are the same bytes on every
// system (a console shows a bare line feed as a line end too).
void UseBinaryStandardStreams();

// The running program's own file, as the system names it; empty where it
// cannot tell (platform/native/ and platform/win32/ each have one).
std::filesystem::path RunningExecutableFile();
