#include "app/ActionBar.h"
#include "app/RequestArea.h"
#include "app/ResponseArea.h"
#include "app/untFrmMain.h"
#include "platform/AnsiQString.h"
#include "platform/HeadersFile.h"
#include "platform/IniFile.h"
#include "ui/FontDialogSeam.h"
#include "ui/SettingsKeys.h"
#include "ui/WindowGeometryText.h"
#include "ui/WindowOuterSize.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/IntegerText.h"
#include "util/PollinatorError.h"

#include <QAction>
#include <QVariant>
#include <string>

namespace K = SettingsKeys;

namespace {

// Qt fonts carry no character set; the number lives beside the font on its widget, so that it is
// written back as it was read.
constexpr char kCharsetProperty[] = "FontChartset";
constexpr int kDefaultCharset = 134;

int charsetOf(const QWidget* widget)
{
    const QVariant stored = widget->property(kCharsetProperty);
    return stored.isValid() ? stored.toInt() : kDefaultCharset;
}

void setCharset(QWidget* widget, int number)
{
    widget->setProperty(kCharsetProperty, number & 0xFF);
}

std::string decimal(int value)
{
    return std::to_string(value);
}

QFont withFamily(QFont font, const std::string& family)
{
    font.setFamily(AnsiToQString(family));
    return font;
}

// Qt refuses sizes below one point; such a stored size leaves the size as it is.
QFont withPointSize(QFont font, int points)
{
    if (points > 0) {
        font.setPointSize(points);
    }
    return font;
}

int pointSizeOf(const QFont& font)
{
    if (font.pointSize() > 0) {
        return font.pointSize();
    }
    constexpr int kPointsPerInch = 72;
    constexpr int kPixelsPerInch = 96;
    return (font.pixelSize() * kPointsPerInch + kPixelsPerInch / 2) / kPixelsPerInch;
}

QColor colorFromValue(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorValue(const QColor& color)
{
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

} // namespace

IniFile& TFrmMain::settingsFile() const
{
    // Start-up could not find the program's own path; every use of the settings says so instead of crashing.
    if (!FIniFile) {
        throw PollinatorError(Utf8ToAnsi("设置文件不可用: 找不到程序所在的文件夹"));
    }
    return *FIniFile;
}

void TFrmMain::LoadSettings()
{
    const IniFile& ini = settingsFile();
    const auto text = [&ini](const SettingKey& key) { return ReadSetting(ini, key); };
    const auto number = [&ini](const SettingKey& key) { return StrToInt(ReadSetting(ini, key)); };
    try {
        m_request->setUrlText(AnsiToQString(text(K::URL)));
        m_request->setPostDataText(AnsiToQString(text(K::PSData)));
        m_actions->setMethodIndex(number(K::Method));
        m_actions->setEngineIndex(number(K::HttpComponent));
        SetOuterSize(this, QSize(number(K::WindowWidth), OuterSize(this).height()));
        SetOuterSize(this, QSize(OuterSize(this).width(), number(K::WindowHeight)));

        setFont(withFamily(font(), text(K::FontName)));
        setFont(withPointSize(font(), number(K::Fontsize)));
        setCharset(this, number(K::FontChartset));

        m_response->setTextFont(withFamily(m_response->textFont(), text(K::HTMLFontName)));
        m_response->setTextFont(withPointSize(m_response->textFont(), number(K::HTMLFontsize)));
        m_response->setTextColor(colorFromValue(number(K::HTMLFontColor)));
        m_response->setTextCharset(number(K::HTMLFontChartset));
        m_response->setJsonUnescape(LowerAZ(text(K::JsonUnescape)) == "true");

        // The check box runs its click handler on every change of state, from code too.
        m_actions->setUsesProxy(LowerAZ(text(K::UseProxy)) == "true");
        // Only a choice by the user runs the result type handler; setting it from code does not.
        m_actions->setResultTypeIndex(0);
        LoadProxySettings();
        mniNoFollowRedirects->setChecked(LowerAZ(text(K::FollowRedirects)) == "false");
        mniHttp2PriorKnowledge->setChecked(LowerAZ(text(K::Http2PriorKnowledge)) == "true");
    } catch (...) {
        // One damaged value must not cost the user the saved header list: without the rows, the
        // next close would delete Headers.dat. Its own failure is hidden behind the first one.
        try {
            restoreHeaderTable();
        } catch (...) { }
        throw;
    }
    restoreHeaderTable();
}

void TFrmMain::restoreHeaderTable()
{
    HeaderRows rows;
    try {
        rows = ReadHeadersFile(FHeadersFile);
    } catch (...) {
        m_headersFileUnread = true;
        throw;
    }
    m_request->appendHeaderRows(rows);
}

void TFrmMain::SaveSettings()
{
    const QSize size = isMaximized() ? QSize(K::kMaximizedWidth, K::kMaximizedHeight) : OuterSize(this);
    std::vector<IniFile::Change> changes{
        SettingChange(K::URL, QStringToAnsi(m_request->urlText())),
        SettingChange(K::PSData, QStringToAnsi(m_request->postDataText())),
        SettingChange(K::Method, decimal(m_actions->methodIndex())),
        SettingChange(K::HttpComponent, decimal(m_actions->engineIndex())),
        SettingChange(K::UseProxy, m_actions->usesProxy() ? "True" : "False"),
        SettingChange(K::WindowWidth, decimal(size.width())),
        SettingChange(K::WindowHeight, decimal(size.height())),
    };
    // Only a tools window of this run has a place to keep; without one the place saved before stays.
    if (const std::optional<QRect> tools = m_response->devToolsGeometry()) {
        changes.push_back(SettingChange(K::DevToolsGeometry, WindowGeometryText(*tools)));
    }
    settingsFile().WriteStrings(changes);
    const HeaderRows rows = m_request->headerRows();
    if (m_headersFileUnread && rows.empty()) {
        return;
    }
    WriteHeadersFile(FHeadersFile, rows);
}

void TFrmMain::mniFontUIClick()
{
    const std::optional<QFont> chosen = FontDialogs().chooseFont(this, font());
    if (!chosen) {
        return;
    }
    setFont(*chosen);
    settingsFile().WriteStrings({
        SettingChange(K::FontName, QStringToAnsi(chosen->family())),
        SettingChange(K::Fontsize, decimal(pointSizeOf(*chosen))),
        SettingChange(K::FontChartset, decimal(charsetOf(this))),
    });
}

void TFrmMain::mniFontHTMLClick()
{
    const std::optional<QFont> chosenFont = FontDialogs().chooseFont(this, m_response->textFont());
    if (!chosenFont) {
        return;
    }
    const std::optional<QColor> chosenColor = FontDialogs().chooseColor(this, m_response->textColor());
    if (!chosenColor) {
        return;
    }
    m_response->setTextFont(*chosenFont);
    m_response->setTextColor(*chosenColor);
    settingsFile().WriteStrings({
        SettingChange(K::HTMLFontName, QStringToAnsi(chosenFont->family())),
        SettingChange(K::HTMLFontsize, decimal(pointSizeOf(*chosenFont))),
        SettingChange(K::HTMLFontColor, decimal(colorValue(*chosenColor))),
        SettingChange(K::HTMLFontChartset, decimal(m_response->textCharset())),
    });
}

// Saved when chosen, as the fonts are: a close writes only the keys it always wrote.
void TFrmMain::mniNoFollowRedirectsClick(bool noFollow)
{
    settingsFile().WriteStrings({SettingChange(K::FollowRedirects, noFollow ? "false" : "true")});
}

void TFrmMain::mniHttp2PriorKnowledgeClick(bool on)
{
    settingsFile().WriteStrings({SettingChange(K::Http2PriorKnowledge, on ? "true" : "false")});
}
