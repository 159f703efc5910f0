// What the platform's parts (each holding its calls of platform.h) offer one another,
// below the lifetime (lifetime.cpp), which starts and stops them in its order. Calls go one
// way only: lifetime -> images, text, sound -> frame -> input -> context.h; none calls up.
// The frame has its own header (frame.h). All on the game's thread.
#pragma once

// --- Events, the pause and the mouse (input.cpp: ProcessMessage and the input calls) ---
// lifetime.cpp calls StartInput before the backend starts; ClearScreen and Flip (frame.cpp)
// check events, and the drawing calls (images.cpp, text.cpp) wait while the last check
// found the window inactive. Both checks block while the window is inactive, until it is
// active again or closed.
void StartInput();
void CheckEventsAndWaitWhileInactive();
void WaitIfInactive();

// --- The pictures (images.cpp: LoadImage, DrawImage, DrawImageRect, SetTransparentColor) ---
// lifetime.cpp calls FreeImages at shut-down: it frees every picture and forgets the
// transparent colour. Nothing blocks.
void FreeImages();

// --- Text (text.cpp: DrawText, DrawFormattedText, ColorValue) ---
// lifetime.cpp opens the default font as the platform starts and closes it at shut-down;
// opening reads the font file. Without a font, text is recorded for the backend but not
// drawn.
void OpenDefaultFont();
void CloseDefaultFont();

// --- Sounds and their voices (sound.cpp: LoadSound, PlaySound); the backend mixes them ---
// lifetime.cpp calls ForgetSounds at shut-down. Nothing blocks.
void ForgetSounds();
