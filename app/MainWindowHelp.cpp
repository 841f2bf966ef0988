/*
 * Opens the help text and the about form as modal dialogs that live on the stack until closed.
 */
#include "app/untFrmMain.h"
#include "forms/untFrmAbout.h"
#include "forms/untFrmNote.h"

void TFrmMain::mniHelpClick()
{
    TfrmNote note(this);
    note.LoadTextResource("HelpFile", "TXT");
    note.setWindowTitle(QStringLiteral("使用帮助"));
    note.exec();
}

void TFrmMain::mniAboutClick()
{
    TfrmAbout about(this);
    about.exec();
}
