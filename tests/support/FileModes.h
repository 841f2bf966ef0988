#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The permission bits of a file the test expects to exist.
inline mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info
    { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets the umask for one test, as a desktop session usually has it.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    { }
    ~Umask() { ::umask(m_old); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_old;
};
