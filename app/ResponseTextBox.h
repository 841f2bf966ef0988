#pragma once

#include <QPlainTextEdit>
#include <vector>

// The read-only response text box. A line of many thousand characters (a minified page, a JSON
// body) would be laid out whole before the box can paint, which takes seconds for a few megabytes;
// so such a line is shown cut into pieces of its own, and the cuts never reach the text that is
// read back or copied from the box.
class ResponseTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Lines longer than this are shown in pieces of at most this many characters.
    static constexpr qsizetype kPieceLength = 8192;

    explicit ResponseTextBox(QWidget* parent = nullptr);

    void setPlainText(const QString& text);
    QString toPlainText() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Raw document text that starts at document position `start`, without the cuts and with
    // line breaks as '\n', the way the base class reads its text back.
    QString readBack(const QString& raw, int start) const;

    // Document positions of the block separators that are cuts, ascending.
    std::vector<int> m_cuts;
    bool m_settingText = false;
};
