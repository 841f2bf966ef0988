#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Why a file operation failed, in words for the user (ANSI byte text).
std::string FileErrorReason(int error);

// Throws PollinatorError "<what><path>：<reason>"; `whatUtf8` ends with a blank, such as "无法写入文件 ".
[[noreturn]] void ThrowFileError(std::string_view whatUtf8, const std::filesystem::path& path, int error);
[[noreturn]] void ThrowFileError(std::string_view whatUtf8, const std::filesystem::path& path,
                                 std::string_view reasonUtf8);
