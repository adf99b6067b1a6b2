#pragma once
// Starts a program through the system's shell and collects what it prints:
// popen on POSIX, _popen (cmd.exe) on Windows, where the exit status comes
// back as it is.
#include <string>

struct ProgramRun {
  int status;       // the exit status; -1 if it could not start or did not exit
  std::string out;  // stdout and stderr together
};
// `command` is one shell line; stderr joins stdout.
ProgramRun RunProgram(const std::string& command);
// `word` as one argument of such a line, whatever spaces it holds: in single
// quotes for a POSIX shell, in double quotes for cmd.exe (no file name holds
// either kind of quote here).
std::string ShellQuoted(const std::string& word);
