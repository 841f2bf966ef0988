#include "ui/MessageSeam.h"

#include "ui/Seam.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class BoxMessages : public MessageSeam
{
public:
    void showError(QWidget* owner, const QString& text) override
    {
        QMessageBox::critical(owner, QApplication::applicationName(), text, QMessageBox::Ok);
    }
    void showMessage(QWidget* owner, const QString& text) override
    {
        // A plain box: the text alone, no icon.
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, owner);
        box.exec();
    }
    bool askYesNo(QWidget* owner, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
        // Enter answers Yes; closing the box counts as No, because nothing but the Yes button
        // returns true.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
};

Seam<MessageSeam, BoxMessages> g_messages;

} // namespace

MessageSeam& Messages()
{
    return g_messages.current();
}

void SetMessages(MessageSeam* seam)
{
    g_messages.replace(seam);
}
