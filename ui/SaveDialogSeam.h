#pragma once

#include <QString>

class QWidget;

// The file-save dialog of the save command.
class SaveDialogSeam
{
public:
    virtual ~SaveDialogSeam() = default;
    // The confirmed full path, or an empty text when the user cancels.
    virtual QString askSaveFileName(QWidget* owner) = 0;
};

SaveDialogSeam& SaveDialogs();
// Tests replace the seam to give the file name or cancel; nullptr restores the real dialog.
void SetSaveDialogs(SaveDialogSeam* seam);
