// Keeps the chatter of system libraries (audio and display probing) off stderr while it
// lives; our own messages carry the reason instead. The window backend (window.cpp) holds
// one, on the game's thread, around SDL_Init and opening the sound device. Nothing blocks.
// quiet_stderr_posix.cpp on Linux and the web, quiet_stderr_windows.cpp on Windows.
#pragma once

class StderrSilenced {
 public:
  StderrSilenced();
  ~StderrSilenced();
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};
