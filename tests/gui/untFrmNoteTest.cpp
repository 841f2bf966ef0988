// TfrmNote (forms/untFrmNote.cpp), the help window.
#include "forms/untFrmNote.h"
#include "gui/FakeMessages.h"
#include "gui/MainWindowFixture.h"
#include "platform/AnsiQString.h"
#include "platform/FontExists.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

// The program's text resources, dropped and restored around a test that needs them missing.
static void DropTextResources()
{
    Q_CLEANUP_RESOURCE(text);
}

static void RestoreTextResources()
{
    Q_INIT_RESOURCE(text);
}

namespace {

bool AnyFont(const std::string&)
{
    return true;
}

TEST(HelpWindow, HasItsSizeAndATextBoxAnchoredToAllFourEdges)
{
    TfrmNote note(nullptr, AnyFont);
    EXPECT_EQ(note.size(), QSize(759, 513)) << "offscreen windows have no frame: the outer size is the window's";
    EXPECT_EQ(note.Memo1->geometry(), QRect(5, 1, 759 - 22, 513 - 50));
    EXPECT_TRUE(note.Memo1->isReadOnly());
    EXPECT_EQ(note.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(note.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(note.Memo1->palette().color(QPalette::Text), QColor(Qt::black));
    const Qt::WindowFlags flags = note.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(note.windowIcon().isNull());

    note.show();
    for (const QSize size : {QSize(1000, 700), QSize(400, 300)}) {
        note.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(note.Memo1->geometry(), QRect(5, 1, size.width() - 22, size.height() - 50)) << size.width();
    }
    note.showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(note.Memo1->geometry(), QRect(5, 1, note.width() - 22, note.height() - 50));
}

struct FontCase
{
    const char* name;
    bool yaheiInstalled;
    bool songtiInstalled;
    const char* family;
};

class HelpWindowFonts : public testing::TestWithParam<FontCase>
{ };

TEST_P(HelpWindowFonts, FallBackToSongtiOnlyWhenYaheiIsMissing)
{
    const FontCase& c = GetParam();
    std::vector<std::string> asked;
    TfrmNote note(nullptr, [&](const std::string& family) {
        asked.push_back(family);
        return family == Utf8ToAnsi("微软雅黑") ? c.yaheiInstalled : family == Utf8ToAnsi("宋体") && c.songtiInstalled;
    });
    EXPECT_EQ(note.Memo1->font().family(), QString::fromUtf8(c.family));
    EXPECT_EQ(note.Memo1->font().pointSize(), 11);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), Utf8ToAnsi("微软雅黑"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpWindowFonts,
                         testing::Values(FontCase{"Both", true, true, "微软雅黑"},
                                         FontCase{"YaheiOnly", true, false, "微软雅黑"},
                                         FontCase{"SongtiOnly", false, true, "宋体"},
                                         FontCase{"Neither", false, false, "微软雅黑"}),
                         [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

struct TextCase
{
    const char* resource;
    QString shown;
};

class HelpWindowTexts : public testing::TestWithParam<TextCase>
{ };

TEST_P(HelpWindowTexts, AreShownWithALineEndAfterEveryLine)
{
    TfrmNote note(nullptr, AnyFont);
    note.LoadTextResource(GetParam().resource, "TXT");
    EXPECT_EQ(note.Memo1->toPlainText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, HelpWindowTexts,
    testing::Values(TextCase{"NoteMixedLineEnds", QStringLiteral("第一行\n第二行\n第三行\n末行\n")},
                    TextCase{"NoteAnsiText", QStringLiteral("中文\nabc\n")},
                    // One line is UTF-8, the other is not: the whole text is not, so nothing is converted.
                    TextCase{"NoteHalfUtf8", AnsiToQString("\xE4\xB8\xAD\n\xD6\xD0\n")},
                    TextCase{"NoteAscii", QStringLiteral("plain ascii\n\nend\n")}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.resource); });

TEST(HelpWindow, AMissingResourceIsAnError)
{
    TfrmNote note(nullptr, AnyFont);
    EXPECT_THROW(note.LoadTextResource("NoSuchText", "TXT"), PollinatorError);
}

TEST(FontExists, FindsInstalledFamiliesWithoutRegardToCase)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_GE(id, 0) << "the test needs fonts-dejavu-core";
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    ASSERT_FALSE(family.isEmpty());
    EXPECT_TRUE(FontExists(QStringToAnsi(family)));
    EXPECT_TRUE(FontExists(QStringToAnsi(family.toUpper())));
    EXPECT_TRUE(FontExists(QStringToAnsi(family.toLower())));
    EXPECT_FALSE(FontExists(QStringToAnsi(family.left(family.size() - 1))));
    EXPECT_FALSE(FontExists(""));
    EXPECT_FALSE(FontExists("No Such Family Anywhere"));
    QFontDatabase::removeApplicationFont(id);
}

TEST_F(MainWindowTest, HelpCommandShowsTheHelpTextModallyOverTheMainWindow)
{
    bool seen = false;
    withRealDialogs([&] { mainWindow().mniHelp()->trigger(); },
                    [&](QWidget& dialog) {
                        auto* note = qobject_cast<TfrmNote*>(&dialog);
                        ASSERT_NE(note, nullptr);
                        seen = true;
                        EXPECT_EQ(note->windowTitle(), QStringLiteral("使用帮助"));
                        EXPECT_TRUE(note->isModal());
                        EXPECT_TRUE(
                            note->Memo1->toPlainText().startsWith(QStringLiteral("使用帮助：\n\n软件功能提示\n")));
                        EXPECT_EQ(note->frameGeometry().center(), window->frameGeometry().center());
                        note->close();
                    });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(window->findChildren<TfrmNote*>().isEmpty()) << "the window is gone once closed";
}

TEST_F(MainWindowTest, HelpCommandWithoutItsTextShowsTheErrorAndNoWindow)
{
    DropTextResources();
    mainWindow().mniHelp()->trigger();
    RestoreTextResources();
    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("找不到资源 HelpFile (TXT)")});
    EXPECT_TRUE(window->findChildren<TfrmNote*>().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
