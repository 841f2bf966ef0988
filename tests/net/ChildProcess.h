#pragma once

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A helper program for a test (a proxy, a TLS server), stopped with SIGTERM at the end. Its output is read
// from a pipe: the line holding `readyMarker` tells that it is ready, so nothing waits a fixed time.
class ChildProcess
{
public:
    // `keepOutput`: what it prints after the ready line is kept for output() and waitForOutput().
    ChildProcess(const std::vector<std::string>& argv, const std::string& readyMarker, bool keepOutput = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when it ended, or never started, before it printed the marker.
    bool ready() const { return m_ready; }

    // What it printed after the ready line, so far.
    std::string output() const;
    // True once `done` holds for that output, tried as each line comes; false when the program ends or the
    // time runs out first.
    bool waitForOutput(const std::function<bool(const std::string&)>& done, int timeoutMs) const;

private:
    void drain(bool keepOutput);

    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    bool m_ready = false;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_printed;
    std::string m_kept;
    bool m_ended = false;
    std::thread m_drain;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
uint16_t FreeLoopbackPort();

// True once a connection to 127.0.0.1:`port` is taken, tried every few milliseconds; false when the time runs out.
bool WaitUntilListening(uint16_t port, int timeoutMs);
