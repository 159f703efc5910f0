/*
 * Asks glibc to release its free heap memory, keeping no padding.
 */
#include <malloc.h>

#include "free_memory.h"

void ReturnFreedMemory() { malloc_trim(0); }
