// Silences stderr by pointing it at /dev/null (the Linux and web ports).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "port.h"

StderrSilenced::StderrSilenced() {
  std::fflush(stderr);
  saved_ = dup(2);
  int sink = open("/dev/null", O_WRONLY);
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
