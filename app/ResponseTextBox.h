#pragma once

#include <QPlainTextEdit>

// The read-only response text box.
class ResponseTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ResponseTextBox(QWidget* parent = nullptr);
};
