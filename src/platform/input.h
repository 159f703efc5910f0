// Events, the pause and the mouse (input.cpp, which also holds ProcessMessage and the input
// calls of platform.h). lifetime.cpp calls StartInput before the backend starts; ClearScreen
// and Flip (frame.cpp) check events, and the drawing calls (images.cpp, text.cpp) wait while
// the last check found the window inactive. All on the game's thread; both checks block
// while the window is inactive, until it is active again or closed.
#pragma once

void StartInput();
void CheckEventsAndWaitWhileInactive();
void WaitIfInactive();
