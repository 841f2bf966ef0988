#include "app/ResponseTextBox.h"

#include "platform/AnsiQString.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>
#include <algorithm>
#include <cstring>

namespace {

constexpr QChar kLineSeparator = QChar::LineSeparator;
constexpr QChar kParagraphSeparator = QChar::ParagraphSeparator;
// Text goes into the document in pieces of about this many characters: few calls, little memory.
constexpr qsizetype kInsertChars = qsizetype(1) << 18;
// Byte text is decoded in pieces of about this many bytes.
constexpr size_t kDecodeBytes = size_t(1) << 18;

bool isBreakChar(char16_t c)
{
    return c < 0x0E ? (c == u'\r' || c == u'\n') : (c | 1) == 0x2029;
}

qsizetype endOfLine(QStringView text, qsizetype from)
{
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    while (from < size && !isBreakChar(chars[from])) {
        ++from;
    }
    return from;
}

// Where a piece that starts at `start` of a line ending at `lineEnd` ends: after the last blank, tag
// end or comma of the piece's final stretch when there is one, so that the cut looks like a wrap;
// never inside a surrogate pair.
qsizetype cutPoint(QStringView text, qsizetype start, qsizetype lineEnd)
{
    const qsizetype hardEnd = std::min(lineEnd, start + ResponseTextBox::kPieceLength);
    if (hardEnd == lineEnd) {
        return lineEnd;
    }
    const qsizetype searchFrom = hardEnd - ResponseTextBox::kPieceLength / 16;
    for (qsizetype i = hardEnd; i > searchFrom; --i) {
        const QChar before = text.at(i - 1);
        if (before == QLatin1Char(' ') || before == QLatin1Char('>') || before == QLatin1Char(',')) {
            return i;
        }
    }
    return text.at(hardEnd - 1).isHighSurrogate() ? hardEnd - 1 : hardEnd;
}

// A byte that ends a unit of GB18030 whatever comes before it: ASCII that no multi-byte form takes as its second or
// fourth byte. CR is left out, since LF may follow it.
bool endsAUnit(unsigned char b)
{
    return (b <= 0x2F || (b >= 0x3A && b <= 0x3F)) && b != '\r';
}

// The bytes from `from` up to and including the first byte at least kDecodeBytes on that ends a unit (a line feed,
// a blank, a tag's end), or to the end: the pieces decode exactly as the whole text would.
size_t decodePieceEnd(std::string_view ansi, size_t from)
{
    if (ansi.size() - from <= kDecodeBytes) {
        return ansi.size();
    }
    for (size_t i = from + kDecodeBytes; i < ansi.size(); ++i) {
        if (endsAUnit(static_cast<unsigned char>(ansi[i]))) {
            return i + 1;
        }
    }
    return ansi.size();
}

} // namespace

// Turns the text into the document's characters: line breaks become U+2028 inside a block and U+2029
// at its end, long lines are cut, and every separator that is not the usual line break is marked.
class BlockWriter
{
public:
    BlockWriter(ResponseTextBox& box, QTextCursor& cursor)
        : m_box(box)
        , m_cursor(cursor)
    {
        m_out.reserve(kInsertChars + ResponseTextBox::kPieceLength);
    }

    // A piece of the text; a line may go on in the next piece, but CR LF never spans two.
    void add(QStringView text)
    {
        for (qsizetype start = 0; start < text.size();) {
            const qsizetype end = endOfLine(text, start);
            addLine(text, start, end);
            if (end == text.size()) {
                break;
            }
            start = end + addBreak(text, end);
            flushWhenFull();
        }
    }

    // Lines of each block, in block order.
    std::vector<int> finish()
    {
        flush();
        m_blockLines.push_back(m_linesInBlock);
        return std::move(m_blockLines);
    }

private:
    void addLine(QStringView text, qsizetype start, qsizetype end)
    {
        for (qsizetype piece = start; piece < end;) {
            const qsizetype cut = cutPoint(text, piece, end);
            m_out.append(text.mid(piece, cut - piece));
            m_charsInBlock += cut - piece;
            if (cut < end) {
                mark(ResponseTextBox::Separator::Cut);
                endBlock();
                // A long line goes in piece by piece too, not held whole here first.
                flushWhenFull();
            }
            piece = cut;
        }
    }

    // Returns the length of the break at `at`.
    qsizetype addBreak(QStringView text, qsizetype at)
    {
        using Separator = ResponseTextBox::Separator;
        const QChar c = text.at(at);
        if (c == kLineSeparator || c == kParagraphSeparator) {
            mark(Separator::Itself);
            if (c == kParagraphSeparator) {
                endBlock();
            } else {
                m_out.append(kLineSeparator);
                ++m_linesInBlock;
            }
            return 1;
        }
        const bool crLf = c == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n');
        const Separator kind = crLf ? Separator::CrLf : c == QLatin1Char('\r') ? Separator::Cr : Separator::Lf;
        if (!m_sawBreak) {
            m_sawBreak = true;
            m_box.m_usualBreak = kind;
        }
        if (kind != m_box.m_usualBreak) {
            mark(kind);
        }
        if (m_linesInBlock + 1 >= ResponseTextBox::kLinesPerBlock || m_charsInBlock >= ResponseTextBox::kPieceLength) {
            endBlock();
        } else {
            m_out.append(kLineSeparator);
            ++m_linesInBlock;
        }
        return crLf ? 2 : 1;
    }

    void mark(ResponseTextBox::Separator kind)
    {
        m_box.m_markPositions.push_back(static_cast<int>(m_written + m_out.size()));
        m_box.m_marks.push_back(kind);
    }

    void endBlock()
    {
        m_out.append(kParagraphSeparator);
        m_blockLines.push_back(m_linesInBlock);
        m_linesInBlock = 1;
        m_charsInBlock = 0;
    }

    void flushWhenFull()
    {
        if (m_out.size() >= kInsertChars) {
            flush();
        }
    }

    void flush()
    {
        if (!m_out.isEmpty()) {
            m_cursor.insertText(m_out);
            m_written += m_out.size();
            m_out.resize(0);
        }
    }

    ResponseTextBox& m_box;
    QTextCursor& m_cursor;
    QString m_out;
    qsizetype m_written = 0;
    std::vector<int> m_blockLines;
    int m_linesInBlock = 1;
    qsizetype m_charsInBlock = 0;
    bool m_sawBreak = false;
};

ResponseTextBox::ResponseTextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Read-only, yet moved through and selected with the keyboard as any text view is.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The selection stays as visible as with the focus when the box loses it.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    // A change that does not come through this class (clear, an append) is read back as the base class would.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (!m_settingText) {
            m_markPositions.clear();
            m_marks.clear();
            m_usualBreak = Separator::Lf;
            m_blockLines.clear();
        }
    });
    // A new width lays the document out anew and counts every block as one line again.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] {
        if (!m_settingText && !m_blockLines.empty() && document()->lineCount() < m_lines) {
            countBlockLines();
        }
    });
}

void ResponseTextBox::setPlainText(const QString& text)
{
    load([&text](BlockWriter& writer) { writer.add(text); });
}

void ResponseTextBox::setAnsiText(std::string_view ansi)
{
    load([ansi](BlockWriter& writer) {
        for (size_t from = 0; from < ansi.size();) {
            const size_t end = decodePieceEnd(ansi, from);
            writer.add(AnsiToQString(ansi.substr(from, end - from)));
            from = end;
        }
    });
}

template <typename FeedPieces>
void ResponseTextBox::load(FeedPieces feed)
{
    // The base class's own reset: cursor at the start, no undo history, not modified.
    QPlainTextEdit::setPlainText(QString());
    m_markPositions.clear();
    m_marks.clear();
    m_usualBreak = Separator::Lf;
    QTextDocument* const doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    m_settingText = true;
    {
        QTextCursor cursor(doc);
        // One edit block: the layout hears of the change once, at its end.
        cursor.beginEditBlock();
        BlockWriter writer(*this, cursor);
        feed(writer);
        m_blockLines = writer.finish();
        cursor.endEditBlock();
    }
    m_lines = 0;
    for (const int lines : m_blockLines) {
        m_lines += lines;
    }
    countBlockLines();
    m_settingText = false;
    doc->setUndoRedoEnabled(undo);
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

// Until a block is laid out the layout counts it as one line (blocks laid out already count their wrapped
// lines): its lines keep the scroll bar in proportion to the text, as with one block per line.
void ResponseTextBox::countBlockLines()
{
    size_t i = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid() && i < m_blockLines.size();
         block = block.next(), ++i) {
        if (m_blockLines[i] > block.lineCount()) {
            block.setLineCount(m_blockLines[i]);
        }
    }
}

QString ResponseTextBox::toPlainText() const
{
    return textBetween(0, document()->characterCount() - 1);
}

QMimeData* ResponseTextBox::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(selection.selectionStart(), selection.selectionEnd()));
    return data;
}

QString ResponseTextBox::textBetween(int from, int to) const
{
    QString text;
    if (from >= to) {
        return text;
    }
    text.reserve(to - from + (m_usualBreak == Separator::CrLf ? (to - from) / 16 : 0));
    auto mark = std::lower_bound(m_markPositions.begin(), m_markPositions.end(), from);
    const auto appendSeparator = [&](int position, QChar itself) {
        while (mark != m_markPositions.end() && *mark < position) {
            ++mark;
        }
        const bool marked = mark != m_markPositions.end() && *mark == position;
        switch (marked ? m_marks[static_cast<size_t>(mark - m_markPositions.begin())] : m_usualBreak) {
        case Separator::Cut:
            break;
        case Separator::CrLf:
            text.append(QLatin1String("\r\n"));
            break;
        case Separator::Lf:
            text.append(QLatin1Char('\n'));
            break;
        case Separator::Cr:
            text.append(QLatin1Char('\r'));
            break;
        case Separator::Itself:
            text.append(itself);
            break;
        }
    };
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const QString blockText = block.text();
        const int start = block.position();
        const int separator = start + static_cast<int>(blockText.size());
        qsizetype i = std::max(from, start) - start;
        const qsizetype end = std::min(to, separator) - start;
        while (i < end) {
            qsizetype next = blockText.indexOf(kLineSeparator, i);
            if (next < 0 || next > end) {
                next = end;
            }
            text.append(QStringView(blockText).mid(i, next - i));
            if (next < end) {
                appendSeparator(start + static_cast<int>(next), kLineSeparator);
                ++next;
            }
            i = next;
        }
        if (separator < to && block.next().isValid()) {
            appendSeparator(separator, kParagraphSeparator);
        }
    }
    return text;
}

bool ResponseTextBox::endsLine(int separator) const
{
    const auto mark = std::lower_bound(m_markPositions.begin(), m_markPositions.end(), separator);
    return mark == m_markPositions.end() || *mark != separator
        || m_marks[static_cast<size_t>(mark - m_markPositions.begin())] != Separator::Cut;
}

int ResponseTextBox::lineStart(int position) const
{
    for (QTextBlock block = document()->findBlock(position);; block = block.previous()) {
        const qsizetype inBlock = position - block.position();
        // lastIndexOf counts a negative start from the end.
        const qsizetype separator = inBlock > 0 ? block.text().lastIndexOf(kLineSeparator, inBlock - 1) : -1;
        if (separator >= 0) {
            return block.position() + static_cast<int>(separator) + 1;
        }
        if (!block.previous().isValid() || endsLine(block.position() - 1)) {
            return block.position();
        }
        position = block.position() - 1;
    }
}

int ResponseTextBox::lineEnd(int position) const
{
    for (QTextBlock block = document()->findBlock(position);; block = block.next()) {
        const QString text = block.text();
        const qsizetype separator = text.indexOf(kLineSeparator, std::max(0, position - block.position()));
        if (separator >= 0) {
            return block.position() + static_cast<int>(separator);
        }
        const int end = block.position() + static_cast<int>(text.size());
        if (!block.next().isValid() || endsLine(end)) {
            return end;
        }
        position = end + 1;
    }
}

// Ctrl+Down goes to the start of the next line (from the last, to its end), Ctrl+Up to the start of the line, or of
// the one before when it is there already; with Shift they select.
void ResponseTextBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool up = event->key() == Qt::Key_Up;
    const bool byLine = (up || event->key() == Qt::Key_Down)
        && (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
    if (!byLine) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    int target;
    if (up) {
        target = lineStart(position);
        if (target == position && position > 0) {
            target = lineStart(position - 1);
        }
    } else {
        const int end = lineEnd(position);
        target = end < document()->characterCount() - 1 ? end + 1 : end;
    }
    const bool select = modifiers.testFlag(Qt::ShiftModifier);
    cursor.setPosition(target, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    if (select) {
        offerSelection();
    }
    event->accept();
}

void ResponseTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_doubleClickPoint = event->position().toPoint();
        m_tripleClickTimer.start(QApplication::doubleClickInterval(), this);
    }
}

// The base class would select a whole block, which holds many lines: a triple-click selects the line clicked,
// without its line break, and dragging on selects whole lines.
void ResponseTextBox::mousePressEvent(QMouseEvent* event)
{
    const bool tripleClick = m_tripleClickTimer.isActive() && event->button() == Qt::LeftButton
        && (event->position().toPoint() - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    if (!tripleClick) {
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    const int position = cursorForPosition(event->position().toPoint()).position();
    m_clickedLineStart = lineStart(position);
    m_clickedLineEnd = lineEnd(position);
    m_selectingLines = true;
    selectLinesTo(event->position().toPoint());
    event->accept();
}

void ResponseTextBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selectingLines && event->buttons().testFlag(Qt::LeftButton)) {
        selectLinesTo(event->position().toPoint());
        event->accept();
        return;
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

void ResponseTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_selectingLines && event->button() == Qt::LeftButton) {
        m_selectingLines = false;
        offerSelection();
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void ResponseTextBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_tripleClickTimer.timerId()) {
        m_tripleClickTimer.stop();
        return;
    }
    QPlainTextEdit::timerEvent(event);
}

void ResponseTextBox::selectLinesTo(QPoint point)
{
    const int position = cursorForPosition(point).position();
    QTextCursor cursor = textCursor();
    if (position < m_clickedLineStart) {
        cursor.setPosition(m_clickedLineEnd);
        cursor.setPosition(lineStart(position), QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(m_clickedLineStart);
        cursor.setPosition(std::max(m_clickedLineEnd, lineEnd(position)), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
}

void ResponseTextBox::offerSelection() const
{
    QClipboard* const clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && textCursor().hasSelection()) {
        clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
    }
}
