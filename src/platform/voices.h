// Sounds and their voices (voices.cpp, which also holds LoadSound and PlaySound); the
// backend mixes them. lifetime.cpp calls ForgetSounds on the game's thread at shut-down.
// Nothing blocks.
#pragma once

void ForgetSounds();
