#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Bytes read at given places, from a file or from memory. A read that does not lie wholly inside
// the source fails.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    virtual bool read(uint64_t offset, size_t count, void* out) const = 0;
};

class MemoryByteSource : public ByteSource
{
public:
    explicit MemoryByteSource(std::string_view bytes)
        : m_bytes(bytes)
    { }

    uint64_t size() const override { return m_bytes.size(); }
    bool read(uint64_t offset, size_t count, void* out) const override
    {
        if (offset > m_bytes.size() || count > m_bytes.size() - offset) {
            return false;
        }
        std::memcpy(out, m_bytes.data() + offset, count);
        return true;
    }

private:
    std::string_view m_bytes;
};
