#pragma once

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>

// What a test puts where a library is expected: nothing, a file that is no shared object, or a real shared object
// that is not the library asked for.
enum class UnusableLibrary { Missing, NotAnElfFile, AnotherLibrary };

inline const char* UnusableLibraryName(UnusableLibrary kind)
{
    switch (kind) {
    case UnusableLibrary::Missing:
        return "Missing";
    case UnusableLibrary::NotAnElfFile:
        return "NotAnElfFile";
    case UnusableLibrary::AnotherLibrary:
        return "AnotherLibrary";
    }
    return "";
}

// Puts `kind` at `file`. Another library is a copy of libsodium, which the tests link and which runs no code when
// loaded.
inline void MakeUnusableLibrary(UnusableLibrary kind, const std::filesystem::path& file)
{
    if (kind == UnusableLibrary::NotAnElfFile) {
        std::ofstream(file) << "not a shared object\n";
    } else if (kind == UnusableLibrary::AnotherLibrary) {
        Dl_info info{};
        dladdr(dlsym(RTLD_DEFAULT, "sodium_init"), &info);
        std::filesystem::copy_file(std::filesystem::canonical(info.dli_fname), file);
    }
}
