#pragma once

#include <cstddef>
#include <cstdint>

// What a whole read or write came to: the bytes moved, and the error that ended it early (0 for none).
struct FullIoResult
{
    size_t count = 0;
    int error = 0;
};

// Reads until `size` bytes are in or the file ends, going on after reads that bring less and after
// a signal that interrupts one. A count below `size` with no error is the end of the file.
FullIoResult ReadFully(int fd, void* into, size_t size);
// The same from `offset` of the file, leaving its position where it was.
FullIoResult ReadFullyAt(int fd, void* into, size_t size, uint64_t offset);
// Writes all `size` bytes, going on after writes that take less and after a signal that interrupts one.
FullIoResult WriteFully(int fd, const void* from, size_t size);
