#pragma once

#include "util/Charset.h"
#include "util/LineSource.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;

class LineIndex;
class QTextLayout;

// Bytes [from, to) of the text a view shows.
struct ByteRange
{
    uint64_t from = 0;
    uint64_t to = 0;
};

// The read-only response box for bodies of any size: it holds the received bytes and their charset, not a
// converted copy, and draws only the rows in sight, decoding and laying out each of them when it is drawn.
// Rows come from a LineSource: the body's own line index (built in slices while the window paints), or
// another source such as a formatted form or a hex dump. Positions are byte offsets of that source.
class ResponseView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ResponseView(QWidget* parent = nullptr);
    ~ResponseView() override;

    // Shows the body read in `charset`; its rows are counted in slices after the first screen is painted.
    void setBody(std::shared_ptr<const std::string> body, Charset charset);
    // Shows another source's rows (a formatted form, a hex dump), which the caller keeps complete.
    void setSource(std::shared_ptr<const LineSource> source);
    void clear();
    const LineSource& source() const { return *m_source; }
    bool indexComplete() const;
    // An action of the box's owner (find, say) that the context menu offers after its own.
    void addContextAction(QAction* action);

    void setHighlights(std::vector<ByteRange> ranges);
    void selectRange(uint64_t from, uint64_t to);
    void scrollToByte(uint64_t offset);
    void selectAll();
    void copy() const;
    ByteRange selection() const;
    uint64_t caret() const { return m_caret; }
    // Where the caret stands before `offset`, in the viewport; an empty rectangle when that is out of sight.
    QRect cursorRect(uint64_t offset) const;
    // The selection's text as received (line breaks as they came), decoded to UTF-8.
    QByteArray selectedUtf8() const;
    // The text of [from, to), decoded; callers bound the range.
    QString textBetween(uint64_t from, uint64_t to) const;

    // The line as received (rows cut out of a long line belong to it) that holds `offset`, without its break.
    ByteRange lineAt(uint64_t offset) const { return {lineStart(offset), lineEnd(offset)}; }
    // The offset a click at `point` of the viewport would put the caret at.
    uint64_t offsetAt(QPoint point) const { return byteAt(point); }

    // Characters laid out since the view was made: the work a paint does, whatever the body's shape.
    uint64_t laidOutChars() const { return m_laidOutChars; }

signals:
    void selectionChanged();
    // The rows counted so far, as the index grows; `done` at the end.
    void indexProgress(uint64_t indexedBytes, uint64_t size, bool done);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Row
    {
        uint64_t start = 0;
        uint64_t textEnd = 0; // before the line break
        QString text;
        std::unique_ptr<QTextLayout> layout;
        int height = 0;
    };
    // A position on the screen: a row and one of its wrapped lines.
    struct Place
    {
        size_t row = 0;
        int line = 0;
    };

    void startSource(std::shared_ptr<const LineSource> source);
    const Row& row(size_t index) const;
    void forgetRows();
    int lineHeight() const;
    int rowLines(size_t index) const;
    uint64_t byteOfChar(const Row& row, int ch) const;
    int charOfByte(const Row& row, uint64_t offset) const;
    uint64_t byteAt(QPoint point) const;
    Place placeOf(uint64_t offset) const;
    int visibleLines() const;
    // The top of the last full screen: the view scrolls no further, so the end of the text stays at the bottom.
    Place lastTop() const;
    // The top that shows `bottom`'s line as the last line of the screen (the first row's, when they all fit).
    Place topShowingAtBottom(Place bottom) const;
    // Whether `place`'s line is wholly on the screen, counted down from the top.
    bool onScreen(Place place) const;
    void keepTopInRange();
    // Moves the top of the screen by `lines` wrapped lines.
    void scrollLines(long long lines);
    void ensureVisible(uint64_t offset);
    void updateScrollBar();
    void moveCaret(uint64_t to, bool extend);
    uint64_t movedCaret(QKeyEvent* event) const;
    uint64_t lineStart(uint64_t offset) const;
    uint64_t lineEnd(uint64_t offset) const;
    uint64_t nextUnit(uint64_t offset) const;
    uint64_t previousUnit(uint64_t offset) const;
    ByteRange wordAt(uint64_t offset) const;
    void selectLinesTo(uint64_t offset);
    void offerSelection() const;
    void tellScreenReader();

    std::shared_ptr<const LineSource> m_source;
    std::vector<QAction*> m_contextActions;
    std::shared_ptr<LineIndex> m_index; // the source, while it is the body's own index
    QBasicTimer m_indexTimer;
    mutable std::unordered_map<size_t, Row> m_rows;
    mutable uint64_t m_laidOutChars = 0;
    mutable uint64_t m_keptChars = 0;
    Place m_top;
    uint64_t m_anchor = 0;
    uint64_t m_caret = 0;
    std::vector<ByteRange> m_highlights;
    int m_goalX = -1; // where Up and Down keep the caret

    bool m_dragging = false;
    bool m_selectingLines = false;
    ByteRange m_clickedLine;
    QBasicTimer m_tripleClickTimer;
    QPoint m_doubleClickPoint;
};
