// TfrmAbout (forms/untFrmAbout.cpp), opened from the main window's menu.
#include "forms/untFrmAbout.h"
#include "gui/MainWindowFixture.h"
#include "gui/TempExecutable.h"
#include "support/VersionFile.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Checks what the about window and the main window's caption make of the version information in
// the running executable. A test puts a program file with a version block into a temporary folder,
// or leaves it out, and only then builds the window, whose texts are compared with the numbers and
// strings written. The last test opens the about window through the menu instead, to see how it
// sits over the main window and that it is gone after closing.
const VersionStrings kStrings = {{u"CompanyName", u"测试作者"}, {u"ProductName", u"Pollinator"}};

// An executable of the given version in a temporary folder, taken as the running program.
struct VersionedExecutable : TempExecutable
{
    VersionedExecutable(uint16_t a, uint16_t b, uint16_t c, uint16_t d, const std::u16string& language = u"080403A8")
    {
        // The base class is constructed first, so the folder exists and the program path already
        // names this file when it is written.
        WriteVersionedExecutable(dir.file("pollinator"), VersionBlockFor(a, b, c, d, {{language, kStrings}}));
    }
};

QColor TextColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

TEST(AboutWindow, ShowsNameAuthorVersionAndPictureAtTheirPlaces)
{
    VersionedExecutable program(1, 4, 2, 9);
    TfrmAbout about(nullptr);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Pollinator v1.4.2"));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("Pollinator"));
    EXPECT_EQ(about.Label2->text(), QStringLiteral("作者:"));
    EXPECT_EQ(about.lblAuthor->text(), QStringLiteral("测试作者"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("版本:  1.4.2"));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("编程不易，打赏随意"));

    EXPECT_EQ(about.size(), QSize(414, 234));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "a fixed border";
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(about.lblTitle->pos(), QPoint(15, 42));
    EXPECT_EQ(about.Label2->pos(), QPoint(15, 77));
    EXPECT_EQ(about.lblAuthor->pos(), QPoint(53, 78));
    EXPECT_EQ(about.lblVersion->pos(), QPoint(15, 112));
    EXPECT_EQ(about.Label1->pos(), QPoint(252, 168));
    EXPECT_EQ(about.Image1->geometry(), QRect(248, 32, 128, 128));
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    EXPECT_EQ(about.lblAuthor->width(), about.lblAuthor->sizeHint().width()) << "labels size themselves to their text";

    EXPECT_EQ(TextColour(about.lblTitle), QColor(0, 0, 255));
    EXPECT_EQ(TextColour(about.lblAuthor), QColor(0, 0, 255));
    EXPECT_EQ(TextColour(about.Label1), QColor(128, 128, 128));
    EXPECT_EQ(TextColour(about.Label2), QColor(Qt::black));
    EXPECT_EQ(about.lblTitle->font().pixelSize(), 15);
    EXPECT_EQ(about.Label2->font().pixelSize(), 13);
}

TEST(AboutWindow, TakesTheAuthorFromTheEnglishBlockWhenThereIsNoChineseOne)
{
    // The strings are the same as before and only the language key differs, so the author can be
    // found only by falling back to this block.
    VersionedExecutable program(3, 12, 0, 1, u"040904E4");
    TfrmAbout about(nullptr);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Pollinator v3.12.0"));
    EXPECT_EQ(about.lblAuthor->text(), QStringLiteral("测试作者"));
}

TEST(AboutWindow, WithoutVersionInformationShowsNoVersionAndNoAuthor)
{
    TempExecutable program; // nothing written: the executable has no version block
    TfrmAbout about(nullptr);
    // The fixed text around the version stays, so the caption ends in a bare "v".
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Pollinator v"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("版本:  "));
    EXPECT_EQ(about.lblAuthor->text(), QString());
}

TEST(MainWindowCaption, CarriesTheVersionOfItsExecutable)
{
    // Declared before the window, so the file is there when the caption is made and is removed
    // only after the window is destroyed.
    VersionedExecutable program(3, 12, 0, 1);
    FakeMessages messages;
    TFrmMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Http测试工具 Pollinator v3.12.0   by Pollinator 开发组"));
}

TEST_F(MainWindowTest, AboutCommandShowsTheAboutWindowModallyOverTheMainWindow)
{
    // Written in the test body, so 2.10.3 in the caption below shows that the version is read no
    // earlier than this.
    WriteVersionedExecutable(m_dir.file("pollinator"), VersionBlockFor(2, 10, 3, 0, {{u"080403A8", kStrings}}));
    bool seen = false;
    withRealDialogs([&] { mainWindow().mniAbout()->trigger(); },
                    [&](QWidget& dialog) {
                        auto* about = qobject_cast<TfrmAbout*>(&dialog);
                        // A failed assertion leaves just this callback, not the test; seen then
                        // stays false.
                        ASSERT_NE(about, nullptr);
                        seen = true;
                        EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Pollinator v2.10.3"));
                        EXPECT_TRUE(about->isModal());
                        EXPECT_EQ(about->frameGeometry().center(), window->frameGeometry().center());
                        about->close();
                    });
    // Guards against a callback that never ran, whose checks would otherwise be missed silently.
    EXPECT_TRUE(seen);
    // A window that was merely hidden by closing would still be found here as a child.
    EXPECT_TRUE(window->findChildren<TfrmAbout*>().isEmpty());
}

} // namespace
