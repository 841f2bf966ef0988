#include "platform/LargeBlockMemory.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

namespace {

// Small enough that the pieces of a big text are mapped, large enough that ordinary work rarely maps at all.
constexpr int kMappedFromBytes = 512 * 1024;

constexpr uintptr_t kHugePage = 2 * 1024 * 1024;
// Below this a block spans too few huge pages for the faults it saves to count.
constexpr size_t kHugeFromBytes = 8 * 1024 * 1024;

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

void AdviseHugePages(const void* data, size_t size)
{
    if (size < kHugeFromBytes) {
        return;
    }
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + size) & ~(kHugePage - 1);
    // A system without transparent huge pages refuses; the block stays as it is.
    if (end > first) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}
