#pragma once

#include <cstddef>

// glibc serves a block above a size bar from a mapping of its own, which goes back to the system when freed. Once
// such a block is freed, glibc raises the bar to that block's size (up to 32 MB): after a big response body is freed,
// the text shown from it then grows inside the heap, where the pieces it outgrows stay with the process. A fixed bar
// keeps what showing a response costs near the sum of its parts. Call once, first thing in main.
void KeepLargeBlocksMapped();

// Blocks below the bar that are freed amid blocks still in use stay with the process as holes in the heap: every
// send frees the last response's texts and the pieces they were built from, each time in other places, and over
// hundreds of sends the holes grow by megabytes. Hands the whole pages of every hole back to the system. Call when
// a send has ended; it walks the heap once.
void ReturnFreedMemory();

// Filling a fresh block costs the system one fault per 4 KiB page it hands out: for a body of 100 MB that is more
// than copying it. Asks for the whole 2 MiB pages inside a block of `size` bytes at `data` to come as huge pages,
// one fault each; a block below a few MiB is left as it is. Only a hint: the block works the same without them.
void AdviseHugePages(const void* data, size_t size);
