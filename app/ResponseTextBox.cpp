#include "app/ResponseTextBox.h"

ResponseTextBox::ResponseTextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
}
