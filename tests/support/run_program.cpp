#include "support/run_program.h"

#include <array>
#include <cstdio>

#ifdef _WIN32
#include <chrono>
#include <thread>
#define popen _popen
#define pclose _pclose
namespace {
constexpr int kStartAttempts = 3;
constexpr std::chrono::milliseconds kPauseBeforeRetry{200};
}  // namespace
#else
#include <sys/wait.h>
#endif

std::string ShellQuoted(const std::string& word) {
#ifdef _WIN32
  return "\"" + word + "\"";
#else
  return "'" + word + "'";
#endif
}

ProgramRun RunProgram(const std::string& command) {
#ifdef _WIN32
  // cmd.exe /c drops the first and the last quote of a line that starts with
  // one: the line's own pair of quotes keeps the program's.
  const std::string line = "\"" + command + " 2>&1\"";
#else
  const std::string line = command + " 2>&1";
#endif
  // Binary mode: the output is compared byte for byte, CR LF would differ.
#ifdef _WIN32
  // Starting cmd.exe under wine on a loaded machine fails now and then
  // before the program is even run: that is the harness's failure, not the
  // program's, so it is tried again.
  FILE* pipe = nullptr;
  for (int attempt = 0; attempt < kStartAttempts && !pipe; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kPauseBeforeRetry);
    pipe = popen(line.c_str(), "rb");
  }
#else
  FILE* pipe = popen(line.c_str(), "r");
#endif
  if (!pipe) return {-1, "cannot start " + line};
  std::string out;
  std::array<char, 65536> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int status = pclose(pipe);
#ifdef _WIN32
  return {status, out};
#else
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
#endif
}
