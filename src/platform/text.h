// Text (text.cpp, which also holds DrawText, DrawFormattedText and ColorValue). lifetime.cpp
// opens the default font as the platform starts and closes it at shut-down, on the game's
// thread; opening reads the font file. Without a font, text is recorded for the backend
// but not drawn.
#pragma once

void OpenDefaultFont();
void CloseDefaultFont();
