// Hands memory that was freed back to the system where the C library would keep it: a
// picture's file, read whole and let go, would otherwise stay resident among the pictures.
// Called on the game's thread by images.cpp after a load and frame.cpp after a cell was cut
// out; it does not block. free_memory_glibc.cpp on Linux; free_memory_none.cpp elsewhere,
// where the C library gives memory back itself or keeps it.
#pragma once

void ReturnFreedMemory();
