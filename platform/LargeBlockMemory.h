#pragma once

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
