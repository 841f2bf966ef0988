#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// A "Vm...:  1234 kB" line of /proc/self/status, in bytes.
inline int64_t ProcessStatusValue(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stoll(line.substr(key.size() + 1)) * 1024;
        }
    }
    return -1;
}

inline void ResetPeakMemory()
{
    // "5" sets the peak (VmHWM) back to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline int64_t CurrentMemory()
{
    return ProcessStatusValue("VmRSS:");
}

inline int64_t PeakMemory()
{
    return ProcessStatusValue("VmHWM:");
}
