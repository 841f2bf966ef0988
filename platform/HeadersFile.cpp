#include "platform/HeadersFile.h"

#include "platform/AtomicFile.h"

HeaderRows ReadHeadersFile(const std::filesystem::path& path)
{
    const std::optional<std::string> content = ReadWholeFile(path);
    return content ? ParseHeadersFile(*content) : HeaderRows();
}

void WriteHeadersFile(const std::filesystem::path& path, const HeaderRows& rows)
{
    if (rows.empty()) {
        // A read-only list stays, as a failed delete leaves it.
        DeleteWritableFile(path);
        return;
    }
    ReplaceFileContents(path, FormatHeadersFile(rows));
}
