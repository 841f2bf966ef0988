/*
 * Tests the calls that move a whole buffer through a descriptor however often the kernel hands
 * over less. A second thread runs one transfer on a pipe while the test thread watches /proc until
 * that thread is blocked in the expected system call, and then interrupts it with a signal. The
 * signal handler and the test thread share one counter, so the handler class has to be set up
 * before the thread starts. The remaining tests need no second thread: they check the end of
 * input, error codes and reads at an offset directly.
 */
#include "platform/FullIo.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// Global because a signal handler gets no context, and atomic because the handler runs on the
// transfer thread while the test thread polls the count.
std::atomic<int> g_signalsCaught{0};

void countSignal(int)
{
    g_signalsCaught.fetch_add(1);
}

// SIGUSR1 caught without SA_RESTART, so a read or write it interrupts returns early (EINTR, or the
// bytes moved so far), as under any program that installs a handler of its own.
class InterruptingSignal
{
public:
    InterruptingSignal()
    {
        // The empty initializer leaves sa_flags at 0, and that is what keeps SA_RESTART off.
        struct sigaction action = {};
        action.sa_handler = countSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &m_previous);
        // Starts the count afresh, since the tests expect an exact total of 2 at their end.
        g_signalsCaught = 0;
    }
    ~InterruptingSignal() { sigaction(SIGUSR1, &m_previous, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    struct sigaction m_previous = {};
};

// Writing to a pipe without a reader raises SIGPIPE, whose default action ends the process. While
// an object of this class lives the signal is ignored, so the write returns EPIPE instead; the
// destructor puts the former handler back.
class IgnoredBrokenPipe
{
public:
    IgnoredBrokenPipe() { m_previous = std::signal(SIGPIPE, SIG_IGN); }
    ~IgnoredBrokenPipe() { std::signal(SIGPIPE, m_previous); }
    IgnoredBrokenPipe(const IgnoredBrokenPipe&) = delete;
    IgnoredBrokenPipe& operator=(const IgnoredBrokenPipe&) = delete;

private:
    void (*m_previous)(int) = SIG_DFL;
};

// Owns both descriptors. An end at -1 is closed or was never opened, so after a failed pipe2 the
// destructor closes nothing.
struct Pipe
{
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            readEnd = fds[0];
            writeEnd = fds[1];
        }
    }
    ~Pipe()
    {
        closeReadEnd();
        closeWriteEnd();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void closeReadEnd()
    {
        if (readEnd >= 0) {
            ::close(readEnd);
            // Marks the end as closed, so that the destructor does not close the same number again
            // after it may have been given to another file.
            readEnd = -1;
        }
    }
    void closeWriteEnd()
    {
        if (writeEnd >= 0) {
            ::close(writeEnd);
            writeEnd = -1;
        }
    }
    // Bytes written but not yet read. It asks the read end, so that end must still be open.
    int waiting() const
    {
        int bytes = 0;
        ::ioctl(readEnd, FIONREAD, &bytes);
        return bytes;
    }

    int readEnd = -1;
    int writeEnd = -1;
};

// The system call a thread is blocked in, from /proc, or -1 while it runs.
long blockedSyscallOf(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string first;
    file >> first;
    // The file begins with the number of the system call, or with "running". No word at all means
    // it could not be read, which counts as not blocked.
    if (first.empty() || first == "running") {
        return -1;
    }
    return std::stol(first);
}

// Tries the calling thread's own file. Without it blockedSyscallOf gives -1 for good, and waiting
// for a blocked reader would never end, so the tests skip.
bool canSeeBlockedSyscalls()
{
    return std::ifstream("/proc/self/task/" + std::to_string(::gettid()) + "/syscall").good();
}

// A thread that runs one transfer and reports where it is blocked.
class TransferThread
{
public:
    template <typename Transfer>
    explicit TransferThread(Transfer transfer)
        : m_thread([this, transfer] {
            m_tid = ::gettid();
            m_result = transfer();
            m_done = true;
        })
    {
        // Holds the constructor until the thread has published its id, so later calls look up a
        // real thread and not 0.
        while (m_tid.load() == 0) {
            std::this_thread::yield();
        }
    }
    ~TransferThread()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    // False when the transfer ended instead, as one that gives up on an interruption does.
    bool waitUntilBlockedIn(long syscall, const std::function<bool()>& andAlso) const
    {
        // The system call alone proves too little: just after a write the reader may still show as
        // blocked in its earlier read. The second condition asks whether the pipe has reached the
        // expected state as well.
        while (blockedSyscallOf(m_tid) != syscall || !andAlso()) {
            if (m_done.load()) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }
    // Interrupts the call the thread is blocked in, and returns once the handler has run.
    void interrupt()
    {
        // Must be read before the signal is sent; taken afterwards it could already include this
        // signal, and the loop would wait for another one.
        const int before = g_signalsCaught.load();
        ::pthread_kill(m_thread.native_handle(), SIGUSR1);
        while (g_signalsCaught.load() == before) {
            std::this_thread::yield();
        }
    }
    FullIoResult result()
    {
        // Joining first makes m_result complete and visible here. It also limits result() to one
        // call, as a second join throws.
        m_thread.join();
        return m_result;
    }

private:
    std::atomic<pid_t> m_tid{0};
    std::atomic<bool> m_done{false};
    FullIoResult m_result;
    // Declared last so that it is initialized last: the thread starts at once and writes the
    // members above.
    std::thread m_thread;
};

std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The i / 251 term shifts the letters by one in each further block of 251 bytes; without
        // it the text would repeat every 26 bytes and a displaced piece could look right. Index 1
        // gives 'h', index 250 gives 'i' (1750 % 26 = 8), index 251 gives 'q' (1758 % 26 = 16).
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    }
    return bytes;
}

TEST(FullIo, ReadGoesOnAfterShortReadsAndInterruptedReads)
{
    if (!canSeeBlockedSyscalls()) {
        GTEST_SKIP() << "no /proc/self/task/*/syscall";
    }
    const InterruptingSignal signal;
    Pipe pipe;
    const std::string sent = pattern(10000);
    std::string received(sent.size(), '\0');
    // Declared after the pipe and the buffer it uses, so it is destroyed, and its thread joined,
    // before they go.
    TransferThread reader([&] { return ReadFully(pipe.readEnd, received.data(), received.size()); });
    const auto drained = [&] { return pipe.waiting() == 0; };

    ASSERT_TRUE(reader.waitUntilBlockedIn(SYS_read, drained));
    reader.interrupt(); // nothing read yet: EINTR
    ASSERT_EQ(::write(pipe.writeEnd, sent.data(), 3000), 3000);
    // The reader has taken 3000 of 10000 bytes and is blocked again for the other 7000.
    ASSERT_TRUE(reader.waitUntilBlockedIn(SYS_read, drained));
    reader.interrupt(); // after a short read
    ASSERT_EQ(::write(pipe.writeEnd, sent.data() + 3000, sent.size() - 3000), static_cast<ssize_t>(sent.size() - 3000));

    const FullIoResult result = reader.result();
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.count, sent.size());
    EXPECT_EQ(received, sent);
    // Both signals reached the handler, so the transfer really was interrupted twice.
    EXPECT_EQ(g_signalsCaught.load(), 2);
}

TEST(FullIo, WriteGoesOnAfterShortWritesAndInterruptedWrites)
{
    if (!canSeeBlockedSyscalls()) {
        GTEST_SKIP() << "no /proc/self/task/*/syscall";
    }
    const InterruptingSignal signal;
    Pipe pipe;
    // A small pipe makes the writer block early. The kernel may round the size up, so the test
    // goes on with the capacity it returns.
    const int capacity = ::fcntl(pipe.writeEnd, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    // Far more than the pipe holds, and no multiple of its capacity: with 4096 it is 65659 bytes,
    // so the last write is a partial one.
    const std::string sent = pattern(16 * static_cast<size_t>(capacity) + 123);
    TransferThread writer([&] {
        const FullIoResult result = WriteFully(pipe.writeEnd, sent.data(), sent.size());
        pipe.closeWriteEnd(); // so the read below ends even when the write gives up early
        return result;
    });
    const auto full = [&] { return pipe.waiting() == capacity; };

    ASSERT_TRUE(writer.waitUntilBlockedIn(SYS_write, full));
    writer.interrupt(); // the pipe took a part: a short write
    ASSERT_TRUE(writer.waitUntilBlockedIn(SYS_write, full));
    writer.interrupt(); // nothing taken since: EINTR

    std::string received(sent.size(), '\0');
    // Nothing has been read up to here, which kept the pipe full and the writer blocked. Reading
    // has to come before result(), or the join would wait for a writer that cannot finish.
    const FullIoResult read = ReadFully(pipe.readEnd, received.data(), received.size());
    const FullIoResult written = writer.result();
    EXPECT_EQ(written.error, 0);
    EXPECT_EQ(written.count, sent.size());
    EXPECT_EQ(read.count, sent.size());
    EXPECT_EQ(received, sent);
    EXPECT_EQ(g_signalsCaught.load(), 2);
}

TEST(FullIo, ReadStopsAtTheEndWithoutAnError)
{
    Pipe pipe;
    ASSERT_EQ(::write(pipe.writeEnd, "hello", 5), 5);
    pipe.closeWriteEnd();
    char buffer[64];
    // Asks for 64 bytes where 5 are left before the end: the count says 5 and the error stays 0.
    const FullIoResult result = ReadFully(pipe.readEnd, buffer, sizeof buffer);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(std::string(buffer, result.count), "hello");
}

TEST(FullIo, ErrorsComeBackWithTheBytesMovedBefore)
{
    Pipe pipe;
    char buffer[16] = {};
    const FullIoResult wrongEnd = ReadFully(pipe.writeEnd, buffer, sizeof buffer);
    EXPECT_EQ(wrongEnd.error, EBADF);
    EXPECT_EQ(wrongEnd.count, 0u);

    // Has to be in place before the write below, or SIGPIPE would end the test program.
    const IgnoredBrokenPipe ignored;
    pipe.closeReadEnd();
    const FullIoResult noReader = WriteFully(pipe.writeEnd, "x", 1);
    EXPECT_EQ(noReader.error, EPIPE);
    EXPECT_EQ(noReader.count, 0u);

    // With nothing to move the result is a success, even though the reader is gone.
    const FullIoResult nothing = WriteFully(pipe.writeEnd, "", 0);
    EXPECT_EQ(nothing.error, 0);
    EXPECT_EQ(nothing.count, 0u);
}

TEST(FullIo, ReadAtLeavesTheFilePositionAndStopsAtTheEnd)
{
    const int fd = ::memfd_create("full-io", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(WriteFully(fd, "0123456789", 10).count, 10u);
    // Position 2 differs from both offsets read below and from the end, so a read that used or
    // moved the position would show.
    ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);

    char buffer[8] = {};
    const FullIoResult middle = ReadFullyAt(fd, buffer, 4, 3);
    EXPECT_EQ(middle.error, 0);
    EXPECT_EQ(std::string(buffer, middle.count), "3456");
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 2);

    // Asks for 8 bytes at offset 7 of a 10-byte file and gets the last 3. The buffer still holds
    // older bytes behind them, so the count has to bound the string.
    const FullIoResult tail = ReadFullyAt(fd, buffer, sizeof buffer, 7);
    EXPECT_EQ(tail.error, 0);
    EXPECT_EQ(std::string(buffer, tail.count), "789");
    ::close(fd);
}

} // namespace
