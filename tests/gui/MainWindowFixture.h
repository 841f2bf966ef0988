#pragma once

#include "app/EngineSetUp.h"
#include "app/MainStatusPanels.h"
#include "app/untFrmMain.h"
#include "gui/FakeMessages.h"
#include "gui/MainWindowPage.h"
#include "gui/TempExecutable.h"
#include "platform/AnsiQString.h"
#include "platform/HttpEngine.h"
#include "ui/HeaderTable.h"
#include "ui/SaveDialogSeam.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// Gives the save dialog's answers from a queue; an empty queue cancels.
class FakeSaveDialogs : public SaveDialogSeam
{
public:
    FakeSaveDialogs() { SetSaveDialogs(this); }
    ~FakeSaveDialogs() override { SetSaveDialogs(nullptr); }

    QString askSaveFileName(QWidget*) override
    {
        ++asked;
        if (answers.empty()) {
            return QString();
        }
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<QString> answers;
    int asked = 0;
};

// A main window started in a temporary folder (its settings and Headers.dat stay there), shown
// offscreen, with message boxes and the save dialog answered by fakes, and engines whose time limits
// are short enough that a test which goes wrong fails instead of hanging.
class MainWindowTest : public testing::Test
{
protected:
    static constexpr long kConnectMs = 3000;
    static constexpr long kIdleMs = 3000;

    MainWindowTest()
    {
        SetEngineSetUp([](HttpEngine& engine) { engine.setTimeouts(kConnectMs, kIdleMs); });
        window = std::make_unique<TFrmMain>();
        window->show();
        QApplication::processEvents();
    }
    ~MainWindowTest() override
    {
        window.reset();
        SetEngineSetUp(nullptr);
    }

    // Runs `action` with the real modal dialogs instead of the fakes; each modal dialog that opens meanwhile is
    // handed to `answer`, which must close it. The answer runs queued, so a dialog it opens in turn (an
    // unexpected prompt) is seen too: one left open after its answer fails the test and is closed, never hangs it.
    void withRealDialogs(const std::function<void()>& action, const std::function<void(QWidget&)>& answer)
    {
        SetMessages(nullptr);
        SetSaveDialogs(nullptr);
        QSet<QWidget*> handedOver;
        QSet<QWidget*> answered;
        const auto forget = [&](QWidget* dialog) {
            handedOver.remove(dialog);
            answered.remove(dialog);
        };
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || (handedOver.contains(dialog) && !answered.contains(dialog))) {
                return;
            }
            if (answered.contains(dialog)) {
                ADD_FAILURE() << "a dialog stayed open after its answer: " << dialog->windowTitle().toStdString();
                dialog->close();
                return;
            }
            handedOver.insert(dialog);
            QObject::connect(dialog, &QObject::destroyed, &watch, [forget, dialog] { forget(dialog); });
            if (auto* box = qobject_cast<QDialog*>(dialog)) {
                QObject::connect(box, &QDialog::finished, &watch, [forget, dialog] { forget(dialog); });
            }
            QPointer<QWidget> target(dialog);
            QTimer::singleShot(0, dialog, [&answer, &answered, target] {
                if (target) {
                    answer(*target);
                }
                if (target && target->isVisible()) {
                    answered.insert(target.data());
                }
            });
        });
        watch.start(5);
        action();
        watch.stop();
        SetMessages(&messages);
        SetSaveDialogs(&saveDialogs);
    }

    // What a real message box showed, and the window that owned it.
    struct ShownBox
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        const QWidget* owner = nullptr;
    };

    // Runs `action` with the real dialogs; the message box it opens is read, then answered with `press`.
    ShownBox captureMessageBox(const std::function<void()>& action, QMessageBox::StandardButton press)
    {
        ShownBox shown;
        withRealDialogs(action, [&](QWidget& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            shown.caption = box->windowTitle();
            shown.text = box->text();
            shown.icon = box->icon();
            shown.buttons = box->standardButtons();
            shown.defaultButton = box->standardButton(box->defaultButton());
            shown.owner = box->parentWidget();
            box->button(press)->click();
        });
        return shown;
    }

    MainWindowPage mainWindow() const { return MainWindowPage(*window); }
    QString panel(MainStatusPanel index) const { return mainWindow().statusPanelText(index); }
    void setUrl(const std::string& url) const { mainWindow().typeUrl(url); }
    void selectMethod(const char* method) const { mainWindow().pickMethod(method); }
    void send() const { mainWindow().clickSend(); }
    std::string shownHtml() const { return mainWindow().responseBytes(); }

    TempExecutable m_executable;
    const TempDir& m_dir = m_executable.dir;
    FakeMessages messages;
    FakeSaveDialogs saveDialogs;
    std::unique_ptr<TFrmMain> window;
};
