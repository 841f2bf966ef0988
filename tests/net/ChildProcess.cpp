#include "ChildProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& readyMarker, bool keepOutput)
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for a helper program");
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    m_output = fdopen(output[0], "r");

    char line[4096];
    while (m_pid > 0 && !m_ready && fgets(line, sizeof(line), m_output)) {
        m_ready = std::string(line).find(readyMarker) != std::string::npos;
    }
    m_drain = std::thread([this, keepOutput] { drain(keepOutput); });
}

// Keeps reading, so that the program never blocks on a full pipe.
void ChildProcess::drain(bool keepOutput)
{
    char rest[4096];
    while (fgets(rest, sizeof(rest), m_output)) {
        if (keepOutput) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_kept += rest;
        }
        m_printed.notify_all();
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_printed.notify_all();
}

std::string ChildProcess::output() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_kept;
}

bool ChildProcess::waitForOutput(const std::function<bool(const std::string&)>& done, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_printed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_kept) || m_ended; })
        && done(m_kept);
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    // The thread must be done with the stream before it is closed.
    m_drain.join();
    fclose(m_output);
}

uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays zero, so bind lets the system choose one and getsockname reads it back.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

bool WaitUntilListening(uint16_t port, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    while (true) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool taken = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        if (taken) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
