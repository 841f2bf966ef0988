#pragma once

#include "platform/IniFile.h"

#include <string>
#include <string_view>
#include <utility>

// Every key of the settings file with its section and the value it reads as when absent. Windows
// read and write settings only through these entries. Texts are ANSI byte text.
struct SettingKey
{
    std::string_view section;
    std::string_view name;
    std::string_view defaultValue;
};

namespace SettingsKeys {

inline constexpr std::string_view kHistory = "History";
inline constexpr std::string_view kOptions = "Options";
// Settings beyond the original ones: a missing or bad value reads as the default.
inline constexpr std::string_view kAdvanced = "Advanced";
// 微软雅黑 in the ANSI code page.
inline constexpr std::string_view kDefaultFontName = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";

inline constexpr SettingKey URL{kHistory, "URL", ""};
inline constexpr SettingKey PSData{kHistory, "PSData", ""};
inline constexpr SettingKey Method{kHistory, "Method", "0"};
inline constexpr SettingKey HttpComponent{kHistory, "HttpComponent", "0"};
inline constexpr SettingKey WindowWidth{kHistory, "WindowWidth", "900"};
inline constexpr SettingKey WindowHeight{kHistory, "WindowHeight", "700"};

inline constexpr SettingKey FontName{kOptions, "FontName", kDefaultFontName};
inline constexpr SettingKey Fontsize{kOptions, "Fontsize", "10"};
inline constexpr SettingKey FontChartset{kOptions, "FontChartset", "134"};
inline constexpr SettingKey HTMLFontName{kOptions, "HTMLFontName", kDefaultFontName};
inline constexpr SettingKey HTMLFontsize{kOptions, "HTMLFontsize", "10"};
inline constexpr SettingKey HTMLFontColor{kOptions, "HTMLFontColor", "0"};
inline constexpr SettingKey HTMLFontChartset{kOptions, "HTMLFontChartset", "134"};
inline constexpr SettingKey UseProxy{kOptions, "UseProxy", "false"};

inline constexpr SettingKey ProxyServer{kOptions, "ProxyServer", ""};
inline constexpr SettingKey ProxyPort{kOptions, "ProxyPort", ""};
inline constexpr SettingKey ProxyUser{kOptions, "ProxyUser", ""};
inline constexpr SettingKey ProxyPwd{kOptions, "ProxyPwd", ""};

// The folder the save dialog opens in next; a missing, bad or vanished folder gives the default one.
inline constexpr SettingKey LastSaveFolder{kAdvanced, "LastSaveFolder", ""};
// The developer tools window as "x,y,width,height"; empty or bad: the default place and size.
inline constexpr SettingKey DevToolsGeometry{kAdvanced, "DevToolsGeometry", ""};
// Whether the offline page loads its images, style sheets and scripts: "true" or "1" (any case) is on, anything
// else off.
inline constexpr SettingKey PageResources{kAdvanced, "PageResources", "false"};
// "false" sends without following redirects; anything else follows them.
inline constexpr SettingKey FollowRedirects{kAdvanced, "FollowRedirects", "true"};
// "true": the HTTP/2 engine sends plain http as HTTP/2 at once (h2c prior knowledge); anything else: HTTP/1.1.
inline constexpr SettingKey Http2PriorKnowledge{kAdvanced, "Http2PriorKnowledge", "false"};
// The request history; a missing or bad value reads as the default (ParseHistoryLimit, ParseHistoryEnabled).
inline constexpr SettingKey HistoryLimit{kAdvanced, "HistoryLimit", "1000"};
inline constexpr SettingKey HistoryEnabled{kAdvanced, "HistoryEnabled", "true"};

inline constexpr SettingKey ResponseCharset{kAdvanced, "ResponseCharset", "auto"};
inline constexpr SettingKey RequestCharset{kAdvanced, "RequestCharset", "FollowContentType"};
inline constexpr SettingKey UrlQueryCharset{kAdvanced, "UrlQueryCharset", "UTF-8"};

// What a maximized window stores as its size.
inline constexpr int kMaximizedWidth = 900;
inline constexpr int kMaximizedHeight = 700;

// The formatted view shows the \\uXXXX escapes of JSON as their characters; anything but "true" (any case) is off.
inline constexpr SettingKey JsonUnescape{kAdvanced, "JsonUnescape", "False"};

} // namespace SettingsKeys

inline std::string ReadSetting(const IniFile& ini, const SettingKey& key)
{
    return ini.ReadString(std::string(key.section), std::string(key.name), std::string(key.defaultValue));
}

inline bool ReadSwitchSetting(const IniFile& ini, const SettingKey& key)
{
    std::string value = ReadSetting(ini, key);
    for (char& c : value) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return value == "true" || value == "1";
}

inline void WriteSetting(IniFile& ini, const SettingKey& key, const std::string& value)
{
    ini.WriteString(std::string(key.section), std::string(key.name), value);
}

// One key's new value, for IniFile::WriteStrings: a save of several keys writes the file once.
inline IniFile::Change SettingChange(const SettingKey& key, std::string value)
{
    return {std::string(key.section), std::string(key.name), std::move(value)};
}
