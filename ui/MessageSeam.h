#pragma once

#include <QString>

class QWidget;

// Every message box of the windows goes through here.
class MessageSeam
{
public:
    virtual ~MessageSeam() = default;
    virtual void showError(QWidget* owner, const QString& text) = 0;
    virtual void showMessage(QWidget* owner, const QString& text) = 0;
    virtual bool askYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
};

MessageSeam& Messages();
// Tests replace the seam to read the boxes and answer the questions; nullptr restores the real boxes.
void SetMessages(MessageSeam* seam);
