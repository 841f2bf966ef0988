// platform/QtTranslations.cpp: Qt's own texts (dialog buttons, the file dialog, context menus) come in Chinese whatever
// the user's language; CTest also runs this suite under LANG=C and LANG=de_DE.UTF-8.
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <fstream>

namespace {

// "是(&Y)" reads "是" on screen, with Y underlined as the accelerator.
QString Shown(QString text)
{
    // The bracketed accelerator has to go before the lone ampersand: the other way round, "是(&Y)"
    // would lose its & first and keep "(Y)". A text such as "&Save" has no brackets and loses just
    // the ampersand in the next step.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// One Han character anywhere is enough, so a text that mixes Chinese with Latin letters or a file
// name passes. It pins the language of a text, not its wording.
bool HasChinese(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("\\p{Han}")));
}

// Keeps copies of the strings instead of a pointer to the box, so a test can compare them after
// the box has been answered and closed.
struct SeenBox
{
    QString text;
    QStringList buttons;
};

// The button texts keep the order in which QMessageBox::buttons() lists them. The tests compare
// whole lists, so they depend on that order: Yes before No.
SeenBox Read(const QMessageBox& box)
{
    SeenBox seen{box.text(), {}};
    for (QAbstractButton* button : box.buttons()) {
        seen.buttons << Shown(button->text());
    }
    return seen;
}

// Adds nothing to the fixture; the type of its own gives these tests their own suite name.
class QtTexts : public MainWindowTest
{ };

TEST_F(QtTexts, MessageBoxButtonsAreChinese)
{
    // The lambda is called on the spot and limits the server's life to the making of the address.
    // The returned string outlives the server.
    const std::string url = [] {
        LoopbackServer closed;
        return closed.url("/gone");
    }(); // nothing listens there any more: the send ends in an error box
    setUrl(url);
    // This row brings up the first box, the question about Accept-Encoding. Without it the send
    // would show the error box alone.
    mainWindow().appendHeaderRow("Accept-Encoding", "gzip");
    std::vector<SeenBox> seen;
    withRealDialogs([this] { send(); },
                    [&](QWidget& dialog) {
                        auto* box = qobject_cast<QMessageBox*>(&dialog);
                        // Inside a lambda, ASSERT leaves just the lambda and not the test, which
                        // runs on to the checks below.
                        ASSERT_NE(box, nullptr);
                        seen.push_back(Read(*box));
                        // button() gives null for a button the box does not have. The question has
                        // a No, which is taken; the error box has none, so Ok is clicked instead.
                        // Answering No does not stop the send, as the error box still follows.
                        QAbstractButton* leave = box->button(QMessageBox::No);
                        (leave ? leave : box->button(QMessageBox::Ok))->click();
                    });

    // Has to stop the test on a wrong count, since the next lines index both entries.
    ASSERT_EQ(seen.size(), 2u) << "the Accept-Encoding question, then the error";
    EXPECT_EQ(seen[0].buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    EXPECT_EQ(seen[1].buttons, QStringList{QStringLiteral("确定")});
}

TEST_F(QtTexts, SaveDialogAndItsReplaceQuestionAreChinese)
{
    // The file must exist before the dialog saves, or there would be nothing to replace and no
    // question.
    const std::filesystem::path existing = m_dir.file("out.bin");
    std::ofstream(existing) << "keep";
    // The callback fills these by reference and the checks come after the dialogs have closed. If
    // the callback stops early they stay empty and the expectations fail.
    QString title;
    QString saveButton;
    QString nameLabel;
    SeenBox replace;
    // Serves both windows and is entered again while it still runs: the click on Save in the file
    // dialog opens the replace question, which is answered by the message box branch before that
    // click returns.
    const auto answer = [&](QWidget& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            replace = Read(*box);
            // No leaves out.bin as it is and leads back to the file dialog, which stays open.
            box->button(QMessageBox::No)->click();
            return;
        }
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        title = files->windowTitle();
        // These object names belong to the widgets of Qt's own file dialog. A native system dialog
        // has no such children, so the lookup works with Qt's dialog alone.
        auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        saveButton = Shown(buttons->button(QDialogButtonBox::Save)->text());
        nameLabel = Shown(files->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text());
        // The dialog reads a folder in the background and resets the typed name when it is in.
        auto* folder = files->findChild<QFileSystemModel*>();
        ASSERT_NE(folder, nullptr);
        // The spy has to exist before setDirectory, or a quick load could send its signal unseen.
        // The wait below gives up after ten seconds and returns false.
        QSignalSpy loaded(folder, &QFileSystemModel::directoryLoaded);
        files->setDirectory(QString::fromStdString(m_dir.path().string()));
        ASSERT_TRUE(loaded.wait(10000));
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("out.bin"));
        buttons->button(QDialogButtonBox::Save)->click(); // asks whether to replace out.bin
        // After the No the dialog is still open and has to be dismissed, or the save command would
        // go on waiting for it.
        if (files->isVisible()) {
            files->reject();
        }
    };
    withRealDialogs([this] { mainWindow().clickSaveToFile(); }, answer);

    EXPECT_EQ(title, QStringLiteral("另存为"));
    EXPECT_EQ(saveButton, QStringLiteral("保存"));
    EXPECT_TRUE(HasChinese(nameLabel)) << nameLabel.toStdString();
    // The question opens with the bare file name, without the folder in front of it.
    EXPECT_TRUE(replace.text.startsWith(QStringLiteral("out.bin"))) << replace.text.toStdString();
    EXPECT_TRUE(HasChinese(replace.text)) << replace.text.toStdString();
    EXPECT_EQ(replace.buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
}

TEST_F(QtTexts, EditBoxContextMenusAreChinese)
{
    mainWindow().setResponseBoxText(QStringLiteral("text"));
    mainWindow().mmoHtml()->selectAll();
    // createStandardContextMenu hands its menu over to the caller, so the unique_ptr deletes it.
    // The name beside each menu tells the boxes apart in a failure message.
    std::vector<std::pair<const char*, std::unique_ptr<QMenu>>> menus;
    menus.emplace_back("edtUrl", mainWindow().edtUrl()->createStandardContextMenu());
    // The response view builds its menu when it is asked for one: taken from the screen and closed.
    QTimer::singleShot(0, [&menus] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        // The menu on screen belongs to the view, so just its texts go into a menu this test owns.
        // Separators carry no text and are left behind.
        auto copy = std::make_unique<QMenu>();
        for (QAction* action : shown->actions()) {
            if (!action->isSeparator()) {
                copy->addAction(action->text());
            }
        }
        menus.emplace_back("mmoHtml", std::move(copy));
        shown->close();
    });
    QWidget* const viewport = mainWindow().mmoHtml()->viewport();
    // The event wants the same point twice, in viewport coordinates and in screen coordinates. The
    // timer above is set before it is sent, so that it can fire while the menu is open.
    QContextMenuEvent ask(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(viewport, &ask);
    menus.emplace_back("mmoRespHeaders", mainWindow().mmoRespHeaders()->createStandardContextMenu());
    for (const auto& [name, menu] : menus) {
        ASSERT_NE(menu, nullptr) << name;
        int items = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            ++items;
            EXPECT_TRUE(HasChinese(action->text())) << name << ": " << action->text().toStdString();
        }
        // Without a count, a menu with no items would pass the loop above unchecked.
        EXPECT_GE(items, 2) << name << " offers at least Copy and Select All";
    }
}

} // namespace
