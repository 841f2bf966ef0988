#pragma once

// Memory-tuned: the parse of a large page holds its whole tree, and this arena keeps it about a
// third smaller and drops it at once (bench/text_bench_html: HtmlToPlainText with peak memory).
// The plain form is gumbo's own malloc and free; the arena changes where blocks live, never what
// the parse gives, which tests/unit/HtmlInnerTextTest and HtmlDocumentTest pin down.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unordered_set>
#include <vector>

// gumbo allocates a block for every node, attribute, vector and string, nearly all small and of few
// sizes. Chunks that each hold blocks of one size need no per-block header, which makes the tree
// about a third smaller than with malloc. Releasing the arena drops the whole tree at once, so
// gumbo's own destruction, which recurses once per level of nesting, is never called.
class GumboArena
{
public:
    explicit GumboArena(size_t inputSize)
    {
        // Address space only: pages cost memory once touched. When it runs out, malloc takes over.
        const size_t wanted = std::min(inputSize, kLargestReservedInput) * kReservePerInputByte + kMinimumReserve;
        const size_t size = (wanted + kChunkSize - 1) / kChunkSize * kChunkSize;
        void* region = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region != MAP_FAILED) {
            m_region = static_cast<char*>(region);
            m_regionSize = size;
            m_chunkClass.resize(size / kChunkSize);
        }
    }

    ~GumboArena()
    {
        if (m_region) {
            munmap(m_region, m_regionSize);
        }
        for (void* block : m_largeBlocks) {
            std::free(block);
        }
    }

    GumboArena(const GumboArena&) = delete;
    GumboArena& operator=(const GumboArena&) = delete;

    // Drops every block at once; the pages already touched serve the next parse.
    void reset()
    {
        for (void* block : m_largeBlocks) {
            std::free(block);
        }
        m_largeBlocks.clear();
        m_classes = {};
        m_regionUsed = 0;
    }

    static void* allocateFor(void* arena, size_t size) noexcept
    {
        return static_cast<GumboArena*>(arena)->allocate(size);
    }
    // What the parser asked for: the count of blocks and their bytes.
    size_t allocations() const { return m_allocations; }
    size_t allocatedBytes() const { return m_allocatedBytes; }
    static void deallocateFor(void* arena, void* block) noexcept { static_cast<GumboArena*>(arena)->deallocate(block); }

private:
    static constexpr size_t kChunkSize = 64 * 1024;
    static constexpr size_t kGranule = 8; // gumbo's structures hold nothing wider than a pointer
    static constexpr size_t kLargestSmallBlock = 1024;
    static constexpr size_t kClassCount = kLargestSmallBlock / kGranule;
    static constexpr size_t kReservePerInputByte = 64;
    static constexpr size_t kMinimumReserve = 4 * 1024 * 1024;
    static constexpr size_t kLargestReservedInput = size_t(1) << 34;

    struct SizeClass
    {
        void* freeList = nullptr;
        char* next = nullptr;
        char* end = nullptr;
    };

    void* allocate(size_t size)
    {
        ++m_allocations;
        m_allocatedBytes += size;
        const size_t classIndex = size == 0 ? 0 : (size - 1) / kGranule;
        if (classIndex >= kClassCount) {
            return allocateLarge(size);
        }
        SizeClass& sizeClass = m_classes[classIndex];
        if (sizeClass.freeList) {
            void* block = sizeClass.freeList;
            std::memcpy(&sizeClass.freeList, block, sizeof(void*));
            return block;
        }
        const size_t blockSize = (classIndex + 1) * kGranule;
        if (static_cast<size_t>(sizeClass.end - sizeClass.next) < blockSize && !startChunk(classIndex)) {
            return allocateLarge(size);
        }
        void* block = sizeClass.next;
        sizeClass.next += blockSize;
        return block;
    }

    void deallocate(void* block)
    {
        if (!block) {
            return;
        }
        const char* address = static_cast<const char*>(block);
        if (m_region && address >= m_region && address < m_region + m_regionSize) {
            SizeClass& sizeClass = m_classes[m_chunkClass[static_cast<size_t>(address - m_region) / kChunkSize]];
            std::memcpy(block, &sizeClass.freeList, sizeof(void*));
            sizeClass.freeList = block;
            return;
        }
        m_largeBlocks.erase(block);
        std::free(block);
    }

    bool startChunk(size_t classIndex)
    {
        if (!m_region || m_regionSize - m_regionUsed < kChunkSize) {
            return false;
        }
        SizeClass& sizeClass = m_classes[classIndex];
        sizeClass.next = m_region + m_regionUsed;
        sizeClass.end = sizeClass.next + kChunkSize;
        m_chunkClass[m_regionUsed / kChunkSize] = static_cast<uint8_t>(classIndex);
        m_regionUsed += kChunkSize;
        return true;
    }

    void* allocateLarge(size_t size)
    {
        void* block = std::malloc(size == 0 ? 1 : size);
        if (!block) {
            std::abort(); // gumbo cannot go on after a failed allocation
        }
        m_largeBlocks.insert(block);
        return block;
    }

    char* m_region = nullptr;
    size_t m_regionSize = 0;
    size_t m_regionUsed = 0;
    std::vector<uint8_t> m_chunkClass;
    std::array<SizeClass, kClassCount> m_classes{};
    std::unordered_set<void*> m_largeBlocks;
    size_t m_allocations = 0;
    size_t m_allocatedBytes = 0;
};
