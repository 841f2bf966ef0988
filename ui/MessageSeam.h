#pragma once

#include <QString>

class QWidget;

// Every message box of the windows goes through here, so tests can read and answer them.
class MessageSeam
{
public:
    virtual ~MessageSeam() = default;
    virtual void showError(QWidget* owner, const QString& text) = 0;
    virtual void showMessage(QWidget* owner, const QString& text) = 0;
    virtual bool askYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
};

MessageSeam& Messages();
// Replaces the seam (tests); nullptr restores the real message boxes.
void SetMessages(MessageSeam* seam);
