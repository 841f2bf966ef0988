#include "http_bench.h"

#include <fstream>

namespace {

// A "Vm...:  1234 kB" line of /proc/self/status, in bytes.
int64_t statusValue(const std::string& key)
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

} // namespace

void ResetPeakMemory()
{
    // "5" sets the peak (VmHWM) back to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

int64_t CurrentMemory()
{
    return statusValue("VmRSS:");
}

int64_t PeakMemory()
{
    return statusValue("VmHWM:");
}
