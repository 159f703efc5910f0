/*
 * Sets no preference, so the choice of video driver stays with SDL.
 */
#include "video_driver.h"

std::string PreferVideoDriver() { return ""; }
