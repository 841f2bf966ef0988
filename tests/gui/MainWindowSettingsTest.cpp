// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: settings and the saved header list.
#include "app/untFrmMain.h"
#include "gui/FakeMessages.h"
#include "gui/HeaderTableRows.h"
#include "gui/MainWindowPage.h"
#include "gui/TempExecutable.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/HeadersFile.h"
#include "platform/IniFile.h"
#include "support/FileReplaceWatch.h"
#include "support/TempDir.h"
#include "ui/FontDialogSeam.h"
#include "ui/HeaderTable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers the font and colour dialogs from queues; an empty queue cancels.
class FakeFontDialogs : public FontDialogSeam
{
public:
    FakeFontDialogs() { SetFontDialogs(this); }
    ~FakeFontDialogs() override { SetFontDialogs(nullptr); }

    std::optional<QFont> chooseFont(QWidget*, const QFont& initial) override
    {
        presetFonts.push_back(initial);
        return take(fonts);
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor& initial) override
    {
        presetColors.push_back(initial);
        return take(colors);
    }

    std::deque<QFont> fonts;
    std::deque<QColor> colors;
    std::vector<QFont> presetFonts;
    std::vector<QColor> presetColors;

private:
    template <typename T>
    static std::optional<T> take(std::deque<T>& queue)
    {
        if (queue.empty()) {
            return std::nullopt;
        }
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

const QString kYaHei = QStringLiteral("微软雅黑");

int ColorValue(const QWidget* box)
{
    const QColor c = box->palette().color(QPalette::Text);
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

int CharsetProperty(const QWidget* widget)
{
    const QVariant stored = widget->property("FontChartset");
    return stored.isValid() ? stored.toInt() : -1;
}

class SettingsTest : public testing::Test
{
protected:
    std::filesystem::path iniPath() const { return m_dir.file("pollinator.ini"); }
    std::filesystem::path headersPath() const { return m_dir.file("Headers.dat"); }
    void writeIni(const std::string& content) const { ReplaceFileContents(iniPath(), content); }
    std::string iniText() const { return ReadWholeFile(iniPath()).value_or("<missing>"); }
    std::string stored(const char* section, const char* key) const
    {
        return IniFile(iniPath()).ReadString(section, key, "<absent>");
    }
    std::unique_ptr<TFrmMain> start() const { return std::make_unique<TFrmMain>(); }

    TempExecutable m_executable;
    const TempDir& m_dir = m_executable.dir;
    FakeMessages m_messages;
    FakeFontDialogs m_fontDialogs;
};

TEST_F(SettingsTest, FirstStartWithoutFilesGivesTheDefaults)
{
    auto window = start();
    EXPECT_EQ(MainWindowPage(*window).edtUrl()->text(), QString());
    EXPECT_EQ(MainWindowPage(*window).edtData()->text(), QString());
    EXPECT_EQ(MainWindowPage(*window).cbbMethod()->currentText(), QStringLiteral("GET"));
    EXPECT_EQ(MainWindowPage(*window).cbbComponent()->currentText(), QStringLiteral("ServerXMLHTTP"));
    EXPECT_EQ(window->frameGeometry().size(), QSize(900, 700));
    EXPECT_EQ(window->font().family(), kYaHei);
    EXPECT_EQ(window->font().pointSize(), 10);
    EXPECT_EQ(CharsetProperty(window.get()), 134);
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().family(), kYaHei);
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().pointSize(), 10);
    EXPECT_EQ(ColorValue(MainWindowPage(*window).mmoHtml()), 0);
    EXPECT_EQ(CharsetProperty(MainWindowPage(*window).mmoHtml()), 134);
    EXPECT_FALSE(MainWindowPage(*window).chkUseProxy()->isChecked());
    EXPECT_EQ(MainWindowPage(*window).cbbResultType()->currentIndex(), 0);
    EXPECT_EQ(MainWindowPage(*window).lvwHeaders()->rowCount(), 0);
    EXPECT_TRUE(m_messages.errors.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

// A settings file with a value for every key that differs from both the layout and the defaults.
struct Stored
{
    const char* key;
    const char* line;
};

constexpr Stored kHistory[]
    = {{"URL", "URL=http://u/?a=1"},         {"PSData", "PSData=x=1&y=2"},       {"Method", "Method=1"},
       {"HttpComponent", "HttpComponent=2"}, {"WindowWidth", "WindowWidth=810"}, {"WindowHeight", "WindowHeight=620"}};
constexpr Stored kOptions[]
    = {{"FontName", "FontName=Noto Sans"},           {"Fontsize", "Fontsize=12"},
       {"FontChartset", "FontChartset=1"},           {"HTMLFontName", "HTMLFontName=Noto Serif"},
       {"HTMLFontsize", "HTMLFontsize=14"},          {"HTMLFontColor", "HTMLFontColor=255"},
       {"HTMLFontChartset", "HTMLFontChartset=390"}, {"UseProxy", "UseProxy=TRUE"}};

std::string FullSettingsWith(const char* badKey, const char* badValue)
{
    std::string content = "[History]\r\n";
    const auto add = [&](const Stored& entry) {
        content += entry.key == std::string(badKey) ? std::string(entry.key) + "=" + badValue : entry.line;
        content += "\r\n";
    };
    for (const Stored& entry : kHistory) {
        add(entry);
    }
    content += "[Options]\r\n";
    for (const Stored& entry : kOptions) {
        add(entry);
    }
    return content;
}

struct LoadCase
{
    const char* name;
    const char* badKey;
    const char* badValue;
    int stopsAtStep; // 18 when every step ran
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsLoad : public SettingsTest, public testing::WithParamInterface<LoadCase>
{ };

// Steps before the failing one keep their effect, the later ones leave the layout's state; the
// settings file is dropped on failure and the saved header list is restored either way.
TEST_P(SettingsLoad, AppliesEveryStepBeforeTheFirstBadNumber)
{
    const LoadCase& c = GetParam();
    writeIni(FullSettingsWith(c.badKey, c.badValue));
    WriteHeadersFile(headersPath(), {{"B", "1"}, {"A", "2"}});
    auto window = start();
    const auto ran = [&c](int step) { return step < c.stopsAtStep; };

    EXPECT_EQ(MainWindowPage(*window).edtUrl()->text(), QStringLiteral("http://u/?a=1"));
    EXPECT_EQ(MainWindowPage(*window).edtData()->text(), QStringLiteral("x=1&y=2"));
    EXPECT_EQ(MainWindowPage(*window).cbbMethod()->currentIndex(), ran(3) ? 1 : -1);
    EXPECT_EQ(MainWindowPage(*window).cbbComponent()->currentIndex(), ran(4) ? 2 : -1);
    EXPECT_EQ(window->frameGeometry().width(), ran(5) ? 810 : 900);
    EXPECT_EQ(window->frameGeometry().height(), ran(6) ? 620 : 700);
    EXPECT_EQ(window->font().family(), ran(7) ? QStringLiteral("Noto Sans") : kYaHei);
    EXPECT_EQ(window->font().pointSize(), ran(8) ? 12 : -1);
    EXPECT_EQ(CharsetProperty(window.get()), ran(9) ? 1 : -1);
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().family(),
              ran(10) ? QStringLiteral("Noto Serif") : window->font().family());
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().pointSize(), ran(11) ? 14 : window->font().pointSize());
    EXPECT_EQ(ColorValue(MainWindowPage(*window).mmoHtml()),
              ran(12) ? 255 : ColorValue(std::make_unique<QPlainTextEdit>().get()));
    EXPECT_EQ(CharsetProperty(MainWindowPage(*window).mmoHtml()), ran(13) ? 390 & 0xFF : -1);
    EXPECT_EQ(MainWindowPage(*window).chkUseProxy()->isChecked(), ran(14));
    EXPECT_EQ(MainWindowPage(*window).cbbResultType()->currentIndex(), ran(15) ? 0 : -1);
    EXPECT_EQ(RowsOf(*window), (HeaderRows{{"A", "2"}, {"B", "1"}}));

    EXPECT_EQ(std::filesystem::exists(iniPath()), c.stopsAtStep == 18);
    EXPECT_TRUE(m_messages.errors.isEmpty()) << m_messages.errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsLoad,
                         testing::Values(LoadCase{"all_good", "", "", 18}, LoadCase{"method_abc", "Method", "abc", 3},
                                         LoadCase{"component_list", "HttpComponent", "1,2", 4},
                                         LoadCase{"width_fraction", "WindowWidth", "800.5", 5},
                                         LoadCase{"height_empty", "WindowHeight", "", 6},
                                         LoadCase{"fontsize_abc", "Fontsize", "abc", 8},
                                         LoadCase{"charset_hex", "FontChartset", "0x86", 9},
                                         LoadCase{"html_size_overflow", "HTMLFontsize", "99999999999", 11},
                                         LoadCase{"html_color_abc", "HTMLFontColor", "red", 12},
                                         LoadCase{"html_charset_abc", "HTMLFontChartset", "-", 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AnUnreadableHeaderListFailsAfterEverySettingIsApplied)
{
    writeIni(FullSettingsWith("", ""));
    std::filesystem::create_directory(headersPath());
    auto window = start();
    EXPECT_EQ(MainWindowPage(*window).cbbResultType()->currentIndex(), 0);
    EXPECT_TRUE(MainWindowPage(*window).chkUseProxy()->isChecked());
    EXPECT_EQ(MainWindowPage(*window).lvwHeaders()->rowCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

struct ProxySwitchCase
{
    const char* stored;
    bool on;
};

class UseProxySpelling : public SettingsTest, public testing::WithParamInterface<ProxySwitchCase>
{ };

TEST_P(UseProxySpelling, OnlyTrueInAnyCaseSwitchesTheProxyOn)
{
    writeIni(std::string("[options]\r\nuseproxy=") + GetParam().stored + "\r\n");
    auto window = start();
    EXPECT_EQ(MainWindowPage(*window).chkUseProxy()->isChecked(), GetParam().on);
    window->close();
    EXPECT_EQ(stored("Options", "UseProxy"), GetParam().on ? "True" : "False");
}

INSTANTIATE_TEST_SUITE_P(Values, UseProxySpelling,
                         testing::Values(ProxySwitchCase{"TRUE", true}, ProxySwitchCase{"True", true},
                                         ProxySwitchCase{"tRuE", true}, ProxySwitchCase{"1", false},
                                         ProxySwitchCase{"yes", false}, ProxySwitchCase{"truee", false},
                                         ProxySwitchCase{"False", false}, ProxySwitchCase{"", false}));

struct IndexCase
{
    const char* stored;
    int selected;
};

class StoredIndex : public SettingsTest, public testing::WithParamInterface<IndexCase>
{ };

TEST_P(StoredIndex, AnIndexOutsideTheListSelectsNothingAndIsSavedAsMinusOne)
{
    writeIni(std::string("[History]\r\nMethod=") + GetParam().stored + "\r\nHttpComponent=" + GetParam().stored
             + "\r\n");
    auto window = start();
    EXPECT_EQ(MainWindowPage(*window).cbbMethod()->currentIndex(), GetParam().selected < 2 ? GetParam().selected : -1);
    EXPECT_EQ(MainWindowPage(*window).cbbComponent()->currentIndex(), GetParam().selected);
    window->close();
    EXPECT_EQ(stored("History", "Method"), std::to_string(GetParam().selected < 2 ? GetParam().selected : -1));
    EXPECT_EQ(stored("History", "HttpComponent"), std::to_string(GetParam().selected));
}

INSTANTIATE_TEST_SUITE_P(Values, StoredIndex,
                         testing::Values(IndexCase{"0", 0}, IndexCase{"1", 1}, IndexCase{"2", 2}, IndexCase{"-1", -1},
                                         IndexCase{"5", -1}, IndexCase{"-7", -1}));

TEST_F(SettingsTest, SettingsAndHeadersSurviveARestart)
{
    {
        auto window = start();
        MainWindowPage(*window).edtUrl()->setText(QStringLiteral("http://例子.cn/路径?q=1"));
        MainWindowPage(*window).typePostData(QStringLiteral("  a=1\tb=\"2\"  "));
        MainWindowPage(*window).cbbMethod()->setCurrentIndex(1);
        MainWindowPage(*window).pickEngine(2);
        MainWindowPage(*window).toggleProxy(true);
        window->resize(640, 480);
        MainWindowPage(*window).appendHeaderRow("User-Agent", "Pollinator");
        MainWindowPage(*window).appendHeaderRow("Accept", "*/*");
        MainWindowPage(*window).appendHeaderRow("Cookie", "a=1; b=2");
        window->close();
    }
    auto window = start();
    EXPECT_EQ(MainWindowPage(*window).edtUrl()->text(), QStringLiteral("http://例子.cn/路径?q=1"));
    EXPECT_EQ(MainWindowPage(*window).edtData()->text(), QStringLiteral("  a=1\tb=\"2\"  "));
    EXPECT_EQ(MainWindowPage(*window).cbbMethod()->currentIndex(), 1);
    EXPECT_EQ(MainWindowPage(*window).cbbComponent()->currentIndex(), 2);
    EXPECT_TRUE(MainWindowPage(*window).chkUseProxy()->isChecked());
    EXPECT_EQ(window->frameGeometry().size(), QSize(640, 480));
    EXPECT_EQ(RowsOf(*window), (HeaderRows{{"Accept", "*/*"}, {"Cookie", "a=1; b=2"}, {"User-Agent", "Pollinator"}}));
    EXPECT_EQ(ReadWholeFile(headersPath()).value_or(""), "Accept=*/*\r\nCookie=a=1; b=2\r\nUser-Agent=Pollinator\r\n");
}

TEST_F(SettingsTest, ClosingWhileMaximizedStoresTheLayoutSize)
{
    {
        auto window = start();
        window->resize(500, 400);
        window->showMaximized();
        ASSERT_TRUE(window->isMaximized());
        window->close();
    }
    EXPECT_EQ(stored("History", "WindowWidth"), "900");
    EXPECT_EQ(stored("History", "WindowHeight"), "700");
    auto window = start();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->frameGeometry().size(), QSize(900, 700));
}

TEST_F(SettingsTest, SaveWritesItsKeysInOrderAndNoFontOrProxyKeys)
{
    start()->close();
    EXPECT_EQ(iniText(),
              "[History]\r\nURL=\r\nPSData=\r\nMethod=0\r\nHttpComponent=0\r\n"
              "WindowWidth=900\r\nWindowHeight=700\r\n[Options]\r\nUseProxy=False\r\n");
}

// Each save is one replace of the file, so that a failure leaves the old settings whole, never half of them.
TEST_F(SettingsTest, CloseAndEachFontCommandReplaceTheSettingsFileOnce)
{
    FileReplaceWatch watch(iniPath());
    auto window = start();
    m_fontDialogs.fonts.push_back(QFont(QStringLiteral("Noto Sans Mono")));
    MainWindowPage(*window).mniFontUI()->trigger();
    EXPECT_EQ(watch.replaces(), 1);
    m_fontDialogs.fonts.push_back(QFont(QStringLiteral("Noto Serif")));
    m_fontDialogs.colors.push_back(QColor(255, 0, 0));
    MainWindowPage(*window).mniFontHTML()->trigger();
    EXPECT_EQ(watch.replaces(), 2);
    window->close();
    EXPECT_EQ(watch.replaces(), 3);
    EXPECT_EQ(stored("Options", "FontName"), "Noto Sans Mono");
    EXPECT_EQ(stored("Options", "HTMLFontColor"), "255");
    EXPECT_EQ(stored("History", "WindowHeight"), "700");
}

TEST_F(SettingsTest, HeadersSurviveAStartWhoseSettingsFailed)
{
    writeIni("[History]\r\nMethod=abc\r\n");
    WriteHeadersFile(headersPath(), {{"Cookie", "a=1"}, {"Accept", "*/*"}});
    {
        auto window = start();
        EXPECT_FALSE(std::filesystem::exists(iniPath()));
        EXPECT_EQ(MainWindowPage(*window).lvwHeaders()->rowCount(), 2);
        window->close();
    }
    EXPECT_EQ(ReadHeadersFile(headersPath()), (HeaderRows{{"Accept", "*/*"}, {"Cookie", "a=1"}}));
}

TEST_F(SettingsTest, AHeaderListThatCouldNotBeReadIsNotDeletedAtClose)
{
    std::filesystem::create_directory(headersPath());
    start()->close();
    EXPECT_TRUE(std::filesystem::is_directory(headersPath()));
}

TEST_F(SettingsTest, ClosingWithAnEmptyTableDeletesTheHeaderList)
{
    WriteHeadersFile(headersPath(), {{"A", "1"}});
    {
        auto window = start();
        ASSERT_EQ(MainWindowPage(*window).lvwHeaders()->rowCount(), 1);
        MainWindowPage(*window).lvwHeaders()->clear();
        window->close();
    }
    EXPECT_FALSE(std::filesystem::exists(headersPath()));
    EXPECT_TRUE(RowsOf(*start()).empty());
}

TEST_F(SettingsTest, RestoredRowsKeepDuplicatesAndTakeTheFirstValueOfTheirName)
{
    ReplaceFileContents(headersPath(), "A=1\r\na=2\r\nnovalue\r\n\xC4\xE3=\xBA\xC3\r\n");
    auto window = start();
    EXPECT_EQ(RowsOf(*window), (HeaderRows{{"A", "1"}, {"a", "1"}, {"", ""}, {"\xC4\xE3", "\xBA\xC3"}}));
}

TEST_F(SettingsTest, HtmlFontCommandAppliesAndStoresFontAndColour)
{
    writeIni("[Options]\r\nHTMLFontChartset=2\r\n");
    {
        auto window = start();
        QFont chosen(QStringLiteral("Noto Serif"));
        chosen.setPointSize(16);
        chosen.setBold(true);
        m_fontDialogs.fonts.push_back(chosen);
        m_fontDialogs.colors.push_back(QColor(255, 0, 0));
        MainWindowPage(*window).mniFontHTML()->trigger();
        ASSERT_EQ(m_fontDialogs.presetFonts.size(), 1u);
        EXPECT_EQ(m_fontDialogs.presetFonts[0].pointSize(), 10);
        EXPECT_EQ(m_fontDialogs.presetColors.at(0), QColor(0, 0, 0));
        EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().family(), QStringLiteral("Noto Serif"));
        EXPECT_TRUE(MainWindowPage(*window).mmoHtml()->font().bold());
        EXPECT_EQ(ColorValue(MainWindowPage(*window).mmoHtml()), 255);
        EXPECT_EQ(window->font().pointSize(), 10);
    }
    EXPECT_EQ(iniText(),
              "[Options]\r\nHTMLFontChartset=2\r\nHTMLFontName=Noto Serif\r\nHTMLFontsize=16\r\n"
              "HTMLFontColor=255\r\n");
    auto window = start();
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().pointSize(), 16);
    EXPECT_EQ(ColorValue(MainWindowPage(*window).mmoHtml()), 255);
}

TEST_F(SettingsTest, UiFontCommandChangesTheWindowButNotTheTextBoxOrCheckBoxes)
{
    auto window = start();
    const QFont checkBoxFont = MainWindowPage(*window).chkUseProxy()->font();
    QFont chosen(QStringLiteral("Noto Sans Mono"));
    chosen.setPointSize(13);
    m_fontDialogs.fonts.push_back(chosen);
    MainWindowPage(*window).mniFontUI()->trigger();
    EXPECT_TRUE(m_fontDialogs.presetColors.empty());
    EXPECT_EQ(window->font().family(), QStringLiteral("Noto Sans Mono"));
    EXPECT_EQ(MainWindowPage(*window).edtUrl()->font().pointSize(), 13);
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().pointSize(), 10);
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().family(), kYaHei);
    EXPECT_EQ(MainWindowPage(*window).chkUseProxy()->font(), checkBoxFont);
    EXPECT_EQ(iniText(), "[Options]\r\nFontName=Noto Sans Mono\r\nFontsize=13\r\nFontChartset=134\r\n");
}

TEST_F(SettingsTest, CancelledFontCommandsChangeAndWriteNothing)
{
    auto window = start();
    MainWindowPage(*window).mniFontUI()->trigger();
    MainWindowPage(*window).mniFontHTML()->trigger();
    // Confirming the font but cancelling its colour cancels the whole command.
    m_fontDialogs.fonts.push_back(QFont(QStringLiteral("Noto Serif")));
    MainWindowPage(*window).mniFontHTML()->trigger();
    EXPECT_EQ(m_fontDialogs.presetFonts.size(), 3u);
    EXPECT_EQ(window->font().family(), kYaHei);
    EXPECT_EQ(MainWindowPage(*window).mmoHtml()->font().family(), kYaHei);
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

// Root passes every permission check, so the unwritable folder is one that has gone away.
TEST_F(SettingsTest, AFailedSaveNamesTheFileAndTheWindowStillCloses)
{
    TempDir other;
    const std::filesystem::path folder = other.path() / "app";
    std::filesystem::create_directory(folder);
    SetRunningExecutablePath(folder / "pollinator");
    auto window = start();
    window->show();
    std::filesystem::rename(folder, other.path() / "gone");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(m_messages.errors.size(), 1);
    EXPECT_TRUE(m_messages.errors[0].contains(QString::fromStdString((folder / "pollinator.ini").string())))
        << m_messages.errors[0].toStdString();
}

} // namespace
