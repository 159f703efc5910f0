#pragma once

// Advances the clock record by one frame of normal play.
void TickClock(int* mint);
