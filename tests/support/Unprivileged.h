#pragma once

#include <functional>

// Runs `attempt` in a child process without privileges (root passes every permission check) and
// gives its exit code; 99 when the privileges could not be dropped, -1 when the child did not exit.
int ExitCodeUnprivileged(const std::function<int()>& attempt);
