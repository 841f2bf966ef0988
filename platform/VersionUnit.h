#pragma once

#include "util/VersionBlock.h"

#include <string>

// The fixed part and the texts of a file's version information; texts in the ANSI code page.
struct TFileVersionInfo
{
    VS_FIXEDFILEINFO FixedInfo{};
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;
    std::string InternalName;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string OriginalFilename;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
};

// "major.minor.release" of the running executable's file version (the build number is not shown);
// empty when the executable holds no readable version information.
std::string GetAppVersion();

// Fills `info` from the file's version information. The string block is chosen by "CompanyName"
// alone: Chinese (080403A8) first, then US English (040904E4). False when the fixed part or such a
// block is missing; fields not found stay as they were.
bool ReadFileVersionInfo(const char* fileName, TFileVersionInfo& info);
