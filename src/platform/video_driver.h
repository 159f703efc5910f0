// Which of SDL's video drivers to start, chosen by the window backend (window.cpp) on the
// game's thread just before it starts SDL's video. May wait for one round trip to the
// Wayland compositor. video_driver_linux.cpp on Linux; video_driver_any.cpp elsewhere,
// where SDL has one driver that matters.
#pragma once

#include <string>

// Steers SDL (through its hints; the environment still overrides them) to a driver that
// can start on this desktop: X11 where there is an X display (XWayland in a Wayland
// session), else natively on Wayland where SDL can start there. Returns why Wayland was ruled out, for the message when no driver
// starts ("" where it was not).
std::string PreferVideoDriver();
