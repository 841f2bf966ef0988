#pragma once

#include <string>

// True when a font family of this name (ANSI code page) is installed for the screen, compared
// without regard to case. Needs the application object of the windows.
bool FontExists(const std::string& name);
