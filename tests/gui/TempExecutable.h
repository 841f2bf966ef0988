#pragma once

#include "platform/AppPaths.h"
#include "support/TempDir.h"

// Points the settings file and Headers.dat into a fresh temporary folder for the life of the object.
struct TempExecutable
{
    TempExecutable() { SetRunningExecutablePath(dir.file("pollinator")); }
    ~TempExecutable() { SetRunningExecutablePath(std::nullopt); }
    TempDir dir;
};
