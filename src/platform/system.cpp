// What differs between operating systems, kept in one place.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "backend.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
#define O_WRONLY _O_WRONLY
#define NULL_DEVICE "NUL"
#else
#include <fcntl.h>
#include <unistd.h>
#define NULL_DEVICE "/dev/null"
#endif

namespace {
constexpr const char* kShippedFont = "unifont_jp.otf";  // beside the program, where we ship one
}

std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates;
#ifdef _WIN32
  if (const char* windows = std::getenv("WINDIR")) candidates.push_back(std::string(windows) + "\\Fonts\\msgothic.ttc");
#else
  candidates.push_back("/usr/share/fonts/opentype/unifont/unifont_jp.otf");
#endif
  if (char* base = SDL_GetBasePath()) {
    candidates.push_back(std::string(base) + kShippedFont);
    SDL_free(base);
  }
  return candidates;
}

StderrSilenced::StderrSilenced() {
  std::fflush(stderr);
  saved_ = dup(2);
  int sink = open(NULL_DEVICE, O_WRONLY);
  if (sink < 0) return;
  dup2(sink, 2);
  close(sink);
}

StderrSilenced::~StderrSilenced() {
  std::fflush(stderr);
  if (saved_ < 0) return;
  dup2(saved_, 2);
  close(saved_);
}
