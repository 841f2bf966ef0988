#include "platform/FullIo.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Repeats `step(done)` (bytes moved, or -1 with errno) until `size` bytes have moved. A step that
// moves nothing ends the transfer with `errorWhenNothingMoves`: none for a read (the end of the
// file), an error for a write, which would otherwise repeat for ever.
template <typename Step>
FullIoResult repeatUntilDone(size_t size, int errorWhenNothingMoves, Step step)
{
    FullIoResult result;
    while (result.count < size) {
        const ssize_t moved = step(result.count);
        if (moved < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = errno;
            return result;
        }
        if (moved == 0) {
            result.error = errorWhenNothingMoves;
            return result;
        }
        result.count += static_cast<size_t>(moved);
    }
    return result;
}

} // namespace

FullIoResult ReadFully(int fd, void* into, size_t size)
{
    auto* bytes = static_cast<char*>(into);
    return repeatUntilDone(size, 0, [&](size_t done) { return ::read(fd, bytes + done, size - done); });
}

FullIoResult ReadFullyAt(int fd, void* into, size_t size, uint64_t offset)
{
    auto* bytes = static_cast<char*>(into);
    return repeatUntilDone(size, 0, [&](size_t done) {
        return ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    });
}

FullIoResult WriteFully(int fd, const void* from, size_t size)
{
    const auto* bytes = static_cast<const char*>(from);
    return repeatUntilDone(size, EIO, [&](size_t done) { return ::write(fd, bytes + done, size - done); });
}
