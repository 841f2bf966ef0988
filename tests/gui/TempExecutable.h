#pragma once

#include "platform/AppPaths.h"
#include "support/TempDir.h"

// Points the settings file and Headers.dat into a fresh temporary folder for the life of the object.
struct TempExecutable
{
    TempExecutable() { OverrideExecutablePath(dir.file("pollinator")); }
    ~TempExecutable() { OverrideExecutablePath(std::nullopt); }
    TempDir dir;
};
