#pragma once

#include <filesystem>
#include <string>
#include <vector>

// An INI file read one key at a time and written one key or one batch of keys at a time, with the rules of the
// Windows profile functions that made the format: every write is in the file before it returns, a missing file or key
// reads as the default, section and key names match without regard to A-Z case, and all other lines stay as they were.
// Names and values are ANSI byte text; any value reads back byte for byte, whatever its length or bytes. A file that
// exists but cannot be read reads like a missing one. Write failures throw PollinatorError naming the file, and leave
// the file as it was.
class IniFile
{
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    struct Change
    {
        std::string section;
        std::string key;
        std::string value;
    };
    // The changes in order, as WriteString would make them one by one, but in one replace of the file: a save of
    // several keys that fails leaves every old value in place instead of half of them. Checks every name first.
    void WriteStrings(const std::vector<Change>& changes);

private:
    std::filesystem::path m_path;
};
