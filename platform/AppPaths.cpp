#include "platform/AppPaths.h"

#include <cstdlib>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {

std::optional<std::filesystem::path>& replacedExecutable()
{
    static std::optional<std::filesystem::path> path;
    return path;
}

std::filesystem::path runningExecutable()
{
    if (replacedExecutable()) {
        return *replacedExecutable();
    }
    return std::filesystem::read_symlink("/proc/self/exe");
}

bool isWritableFolder(const std::filesystem::path& folder)
{
    // Creating a file in a folder takes both write and search permission. A folder that does not
    // exist also answers false.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// /usr holds what packages install; root can write there, but a settings file must not land in /usr/bin.
bool isUnderUsr(const std::filesystem::path& folder)
{
    const std::filesystem::path normal = folder.lexically_normal();
    // "/usr/bin" splits into "/", "usr" and "bin", so whole names are compared and "/usrlocal"
    // does not match. The count comes first because "/" alone has no second part to look at.
    return normal.is_absolute() && std::distance(normal.begin(), normal.end()) >= 2
        && *std::next(normal.begin()) == "usr";
}

// The menu entry that `cmake --install` puts beside the program's bin/ folder, under any prefix.
bool isInstalledProgram(const std::filesystem::path& executable)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(executable.parent_path() / POLLINATOR_INSTALLED_MARKER, ignored);
}

bool usesConfigFolder(const std::filesystem::path& executable, const std::filesystem::path& settingsFile)
{
    const std::filesystem::path folder = executable.parent_path();
    if (isUnderUsr(folder) || !isWritableFolder(folder)) {
        return true;
    }
    // A settings file already beside an installed program, from before it was installed so, stays in use.
    std::error_code ignored;
    return isInstalledProgram(executable) && !std::filesystem::exists(folder / settingsFile.filename(), ignored);
}

} // namespace

std::filesystem::path SettingsFileNameFor(const std::filesystem::path& executable)
{
    std::string name = executable.string();
    constexpr std::string_view kExe = ".exe";
    // "/opt/app.exe" gives "/opt/app.ini", while "app-1.2" gives "app-1.2.ini", its last dot being
    // left alone. The match is case-sensitive.
    if (name.size() >= kExe.size() && name.compare(name.size() - kExe.size(), kExe.size(), kExe) == 0) {
        name.resize(name.size() - kExe.size());
    }
    return name + ".ini";
}

std::filesystem::path UserConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty variable is not absolute either and falls through to HOME.
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "pollinator";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config" / "pollinator";
}

AppPaths AppPathsFor(const std::filesystem::path& executable, const std::filesystem::path& configFolder)
{
    const std::filesystem::path settingsFile = SettingsFileNameFor(executable);
    std::filesystem::path folder = executable.parent_path();
    if (usesConfigFolder(executable, settingsFile)) {
        folder = configFolder;
        // A folder that cannot be made shows up as a write error naming the file, at the first save.
        std::error_code ignored;
        if (std::filesystem::create_directories(folder, ignored)) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        }
    }
    return {folder / settingsFile.filename(), folder / "Headers.dat"};
}

AppPaths CurrentAppPaths()
{
    return AppPathsFor(runningExecutable(), UserConfigFolder());
}

std::filesystem::path RunningExecutablePath()
{
    return runningExecutable();
}

void SetRunningExecutablePath(std::optional<std::filesystem::path> executable)
{
    replacedExecutable() = std::move(executable);
}
