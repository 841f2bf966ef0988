/*
 * Drops inserted data that offers no format and passes the rest to Qt's own insert.
 */
#include "ui/PasteSafeTextBox.h"

#include <QMimeData>

PasteSafeTextBox::PasteSafeTextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{ }

void PasteSafeTextBox::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || source->formats().isEmpty()) {
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
