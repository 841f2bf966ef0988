#include "app/RequestArea.h"
#include "app/untFrmMain.h"
#include "ui/HandlerGuard.h"
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QKeySequence>
#include <QList>

namespace {

using Command = void (TFrmMain::*)();

struct WindowShortcut
{
    const char* name;
    QList<QKeySequence> keys;
    Command command;
};

} // namespace

// Keys that work anywhere in the window, for commands that have a button or a box rather than a menu item; a menu
// item carries its own key, which its menu shows.
void TFrmMain::createShortcuts()
{
    const WindowShortcut shortcuts[] = {
        {"actSendReqest",
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter), QKeySequence(Qt::Key_F5)},
         &TFrmMain::btnSendReqestClick},
        {"actSaveToFile", {QKeySequence(Qt::CTRL | Qt::Key_S)}, &TFrmMain::btnSaveToFileClick},
        {"actFocusUrl", {QKeySequence(Qt::CTRL | Qt::Key_L)}, &TFrmMain::focusUrl},
        {"actCopyAsCurl", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, &TFrmMain::copyAsCurl},
    };
    for (const WindowShortcut& shortcut : shortcuts) {
        QAction* action = named(new QAction(this), shortcut.name);
        action->setShortcuts(shortcut.keys);
        addAction(action);
        ConnectGuarded(this, action, &QAction::triggered, shortcut.command);
    }
    mniHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // The browsers' own key for their developer tools.
    mniInspectElement->setShortcut(QKeySequence(Qt::Key_F12));
}

void TFrmMain::copyAsCurl()
{
    copyAsCurlCommand(false);
}

void TFrmMain::focusUrl()
{
    m_request->focusUrl();
}
