// The pictures (images.cpp, which also holds LoadImage, DrawImage, DrawImageRect and
// SetTransparentColor). lifetime.cpp calls FreeImages on the game's thread at shut-down: it
// frees every picture and forgets the transparent colour. Nothing blocks.
#pragma once

void FreeImages();
