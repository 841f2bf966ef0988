#pragma once

#include <chrono>

// Bounds a transfer in time once it is connected: each response's whole header block must come within
// the idle limit after its request went out (header lines alone do not restart the clock, so a server
// cannot trickle them forever), and then the body may pause no longer than the idle limit.
class HttpIdleWatch
{
public:
    using Clock = std::chrono::steady_clock;

    void reset(long idleMs)
    {
        m_idle = std::chrono::milliseconds(idleMs);
        m_running = false;
    }
    // A request goes out, a header block ended, body or upload bytes moved.
    void restart()
    {
        m_running = true;
        m_since = Clock::now();
    }
    // Before the connection stands, the connect limit applies instead.
    bool expired() const { return m_running && Clock::now() - m_since > m_idle; }

private:
    Clock::duration m_idle{};
    Clock::time_point m_since{};
    bool m_running = false;
};
