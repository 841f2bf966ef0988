#pragma once

#include <QString>

class QWidget;

// The file-save dialog of the save command, behind a seam so tests can give the file name.
class SaveDialogSeam
{
public:
    virtual ~SaveDialogSeam() = default;
    // The confirmed full path, or an empty text when the user cancels.
    virtual QString askSaveFileName(QWidget* owner) = 0;
};

SaveDialogSeam& SaveDialogs();
// Replaces the seam (tests); nullptr restores the real dialog.
void SetSaveDialogs(SaveDialogSeam* seam);
