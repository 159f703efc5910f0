/*
 * Points descriptor 2 at NUL from construction until destruction.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "quiet_stderr.h"

StderrSilenced::StderrSilenced() {
  std::fflush(stderr);
  saved_ = _dup(2);
  int sink = _open("NUL", _O_WRONLY);
  if (sink < 0) return;
  _dup2(sink, 2);
  _close(sink);
}

StderrSilenced::~StderrSilenced() {
  // Flushed before the restore, so text buffered meanwhile goes to NUL.
  std::fflush(stderr);
  if (saved_ < 0) return;
  _dup2(saved_, 2);
  _close(saved_);
}
