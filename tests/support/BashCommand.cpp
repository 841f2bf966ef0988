#include "support/BashCommand.h"

#include <sys/wait.h>
#include <unistd.h>

int RunQuietCurlInBash(const std::string& command)
{
    const std::string line = command + " -s -o /dev/null";
    const pid_t child = fork();
    if (child == 0) {
        const char* argv[] = {"/bin/bash", "-c", line.c_str(), nullptr};
        const char* envp[] = {"PATH=/usr/bin:/bin", "HOME=/nonexistent", nullptr};
        execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
