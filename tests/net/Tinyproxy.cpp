/*
 * Writes a configuration for a local tinyproxy into a temporary folder and starts the program with
 * it.
 */
#include "Tinyproxy.h"

#include <fstream>
#include <unistd.h>
#include <vector>

bool Tinyproxy::installed()
{
    return access(kProgram, X_OK) == 0;
}

Tinyproxy::Tinyproxy(const std::string& extraConfig)
    : m_port(FreeLoopbackPort())
{
    const std::filesystem::path config = m_folder.file("tinyproxy.conf");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // process starts.
    std::ofstream(config) << "Port " << m_port << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                          << "LogLevel Info\nMaxClients 10\n"
                          << extraConfig << "\n";
    m_process = std::make_unique<ChildProcess>(std::vector<std::string>{kProgram, "-d", "-c", config.string()},
                                               "Accepting connections");
}
