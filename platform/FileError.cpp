/*
 * Turns errno values and failed paths into messages for the user. Texts are written in UTF-8 here
 * and converted to the ANSI code page piece by piece as the message is put together.
 */
#include "platform/FileError.h"

#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <cerrno>
#include <cstring>

namespace {

const char* reasonUtf8(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "没有访问权限";
    case EROFS:
        return "文件系统只读";
    case ENOSPC:
        return "磁盘空间不足";
    case EDQUOT:
        return "超出磁盘配额";
    case ENOENT:
    case ENOTDIR:
        return "文件夹不存在";
    case EISDIR:
        return "这是一个文件夹";
    case ELOOP:
        return "符号链接的层次过多";
    case ENAMETOOLONG:
        return "文件名过长";
    default:
        // Tells FileErrorReason to fall back on the C library's own text.
        return nullptr;
    }
}

} // namespace

std::string FileErrorReason(int error)
{
    const char* reason = reasonUtf8(error);
    return reason ? Utf8ToAnsi(reason) : std::string(std::strerror(error));
}

void ThrowFileError(std::string_view whatUtf8, const std::filesystem::path& path, int error)
{
    throw PollinatorError(Utf8ToAnsi(whatUtf8) + Utf8ToAnsi(path.string()) + Utf8ToAnsi("：") + FileErrorReason(error));
}

void ThrowFileError(std::string_view whatUtf8, const std::filesystem::path& path, std::string_view reasonUtf8)
{
    // Here `reasonUtf8` is the parameter, which hides the function of that name; the caller's
    // reason replaces the one derived from errno.
    throw PollinatorError(Utf8ToAnsi(whatUtf8) + Utf8ToAnsi(path.string()) + Utf8ToAnsi("：") + Utf8ToAnsi(reasonUtf8));
}
