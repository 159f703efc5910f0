/*
 * Does nothing, so callers need no platform check of their own.
 */
#include "free_memory.h"

void ReturnFreedMemory() {}
