#pragma once

#include <QPlainTextEdit>

// An editable multi-line box that survives a paste of clipboard data without any format, which is
// what X hands over while no program owns the clipboard: Qt 6.4's own insert reads the first format
// of the data without looking whether there is one, and crashes. Every way in (paste(), Ctrl+V, the
// middle button's selection paste, a drop) goes through insertFromMimeData.
class PasteSafeTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PasteSafeTextBox(QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
