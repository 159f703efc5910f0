#pragma once

#include "platform/platform.h"

// Draws the whole frame from the state and presents it.
void DrawFrame(const int* mint, const int* graph, const int* ana, const int* anax, const int* anay, int ami,
               int point, int nmal, int pwar, int kx, int ky, int mx, int my, int ki, Color white);
