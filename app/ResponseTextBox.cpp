#include "app/ResponseTextBox.h"

#include "platform/AnsiCodePage.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>

namespace {

constexpr QChar kLineSeparator = QChar::LineSeparator;
constexpr QChar kParagraphSeparator = QChar::ParagraphSeparator;
// Text goes into the document in pieces of about this many characters: few calls, little memory.
constexpr qsizetype kInsertChars = qsizetype(1) << 18;
// Byte text is decoded in pieces of about this many bytes.
constexpr size_t kDecodeBytes = size_t(1) << 18;

bool IsBreakChar(char16_t c)
{
    return c < 0x0E ? (c == u'\r' || c == u'\n') : (c | 1) == 0x2029;
}

qsizetype LineEnd(QStringView text, qsizetype from)
{
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    while (from < size && !IsBreakChar(chars[from])) {
        ++from;
    }
    return from;
}

// Where a piece that starts at `start` of a line ending at `lineEnd` ends: after the last blank, tag
// end or comma of the piece's final stretch when there is one, so that the cut looks like a wrap;
// never inside a surrogate pair.
qsizetype CutPoint(QStringView text, qsizetype start, qsizetype lineEnd)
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
bool EndsAUnit(unsigned char b)
{
    return (b <= 0x2F || (b >= 0x3A && b <= 0x3F)) && b != '\r';
}

// The bytes from `from` up to and including the first byte at least kDecodeBytes on that ends a unit (a line feed,
// a blank, a tag's end), or to the end: the pieces decode exactly as the whole text would.
size_t DecodePieceEnd(std::string_view ansi, size_t from)
{
    if (ansi.size() - from <= kDecodeBytes) {
        return ansi.size();
    }
    for (size_t i = from + kDecodeBytes; i < ansi.size(); ++i) {
        if (EndsAUnit(static_cast<unsigned char>(ansi[i]))) {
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
            const qsizetype end = LineEnd(text, start);
            addLine(text, start, end);
            if (end == text.size()) {
                break;
            }
            start = end + addBreak(text, end);
            if (m_out.size() >= kInsertChars) {
                flush();
            }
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
            const qsizetype cut = CutPoint(text, piece, end);
            m_out.append(text.mid(piece, cut - piece));
            m_charsInBlock += cut - piece;
            if (cut < end) {
                mark(ResponseTextBox::Separator::Cut);
                endBlock();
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
            const size_t end = DecodePieceEnd(ansi, from);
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
