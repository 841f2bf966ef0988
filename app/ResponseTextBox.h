#pragma once

#include <QBasicTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <cstdint>
#include <string_view>
#include <vector>

// The read-only response text box, built for bodies of a hundred megabytes. The document keeps up to
// kLinesPerBlock lines in one block, with U+2028 between them, since the cost of a document grows with
// its blocks; a line longer than kPieceLength is cut into blocks of its own, since a block is laid out
// whole before it paints. Read-back and copying give the exact text that was set: each line break as it
// came (CR LF, LF or CR), no cuts. A triple-click and Ctrl+Up/Ctrl+Down work on those lines, not on blocks.
class ResponseTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr qsizetype kPieceLength = 8192;
    static constexpr int kLinesPerBlock = 128;

    explicit ResponseTextBox(QWidget* parent = nullptr);

    void setPlainText(const QString& text);
    // Byte text in the code page, decoded piece by piece, so that the whole text never exists twice in UTF-16.
    void setAnsiText(std::string_view ansi);
    QString toPlainText() const;

    // What a document separator stands for in the text that was set.
    enum class Separator : uint8_t {
        Cut,
        CrLf,
        Lf,
        Cr,
        Itself, // a U+2028 or U+2029 of the text
    };

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    friend class BlockWriter;

    template <typename FeedPieces>
    void load(FeedPieces feed);
    // The text that was set between two document positions.
    QString textBetween(int from, int to) const;
    // Gives each block not laid out its number of lines, which the layout takes for one.
    void countBlockLines();

    // Lines of the text in document positions: every separator ends one but a cut.
    bool endsLine(int separator) const;
    int lineStart(int position) const;
    int lineEnd(int position) const; // the position of the line's separator, or of the document's end
    // Selects whole lines from the one the triple-click took to the one at `point`.
    void selectLinesTo(QPoint point);
    // X11's primary selection, as the base class offers a selection made with the mouse or the keyboard.
    void offerSelection() const;

    // Document positions of the separators that are not m_usualBreak, ascending, and what each stands for.
    std::vector<int> m_markPositions;
    std::vector<Separator> m_marks;
    Separator m_usualBreak = Separator::Lf;
    // Lines of each block, and of all, as set.
    std::vector<int> m_blockLines;
    int m_lines = 0;
    bool m_settingText = false;

    // Started after the base class's own triple-click timer, with the same interval, so that it runs at least as long.
    QBasicTimer m_tripleClickTimer;
    QPoint m_doubleClickPoint;
    // The line a triple-click selected, while its button is held: [start, end] in document positions.
    bool m_selectingLines = false;
    int m_clickedLineStart = 0;
    int m_clickedLineEnd = 0;
};
