#include "platform/LargeBlockMemory.h"

#include <malloc.h>

namespace {

// Small enough that the pieces of a big text are mapped, large enough that ordinary work rarely maps at all.
constexpr int kMappedFromBytes = 512 * 1024;

} // namespace

void KeepLargeBlocksMapped()
{
    // Refused only by an allocator other than glibc's (a sanitizer's), which has no such bar to fix.
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
}

void ReturnFreedMemory()
{
    malloc_trim(0);
}
