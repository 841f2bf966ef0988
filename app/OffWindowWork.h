#pragma once

#include "util/WorkProgress.h"

#include <cstdint>
#include <functional>

class ExchangeInputGate;

// Runs `job` on a thread of its own while the window waits in an event loop that paints and runs timers, its input
// held back by the gate as during an exchange; `onProgress` hears the bytes the job reports, on the window's thread.
// Esc gives up the wait at once and throws "已取消": the job is asked to stop and ends unseen, so it must own
// everything it reads and writes (shared pointers captured by value). A throw of the job is rethrown here.
void RunOffWindowThread(ExchangeInputGate& gate, std::function<void(const WorkProgress&)> job,
                        const std::function<void(uint64_t done)>& onProgress);
