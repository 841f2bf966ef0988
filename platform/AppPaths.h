#pragma once

#include <filesystem>
#include <optional>

// Where the settings file and the saved header list live: beside the executable, or in the user's
// config folder for an installed program and when the executable's folder cannot be written.
struct AppPaths
{
    std::filesystem::path settingsFile;
    std::filesystem::path headersFile;
};

// The executable's path with a trailing ".exe" replaced by ".ini", otherwise with ".ini" appended.
std::filesystem::path SettingsFileNameFor(const std::filesystem::path& executable);

// $XDG_CONFIG_HOME/pollinator, or ~/.config/pollinator when that variable is unset or not absolute.
std::filesystem::path UserConfigFolder();

// Both files in `configFolder` (created when missing) when `executable` is an installed program (its
// menu entry lies in the share/ folder beside its bin/ folder) unless its settings file already lies
// beside it, and when its folder is under /usr (where packages install programs, which root could
// write) or cannot be written; otherwise both beside `executable`.
AppPaths AppPathsFor(const std::filesystem::path& executable, const std::filesystem::path& configFolder);

// The paths of the running program.
AppPaths CurrentAppPaths();

// The running program's executable, or the one SetRunningExecutablePath names.
std::filesystem::path RunningExecutablePath();

// Makes CurrentAppPaths and RunningExecutablePath answer as if the program ran from `executable`.
// Tests replace it to keep the settings file and Headers.dat in a temporary folder and to read the
// version block of a file they wrote; nullopt restores the real one.
void SetRunningExecutablePath(std::optional<std::filesystem::path> executable);
