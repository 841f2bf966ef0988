#include "app/ResponseTextBox.h"

#include <QMimeData>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// Length of the line break at `at`: 2 for CR LF, 1 for CR, LF or a paragraph separator, 0 for none.
qsizetype BreakLength(const QString& text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c == QLatin1Char('\r')) {
        return at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n') ? 2 : 1;
    }
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ? 1 : 0;
}

qsizetype LineEnd(const QString& text, qsizetype from)
{
    while (from < text.size() && BreakLength(text, from) == 0) {
        ++from;
    }
    return from;
}

bool HasLongLine(const QString& text)
{
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = LineEnd(text, start);
        if (end - start > ResponseTextBox::kPieceLength) {
            return true;
        }
        start = end < text.size() ? end + BreakLength(text, end) : end;
    }
    return false;
}

// Where a piece that starts at `start` of a line ending at `lineEnd` ends: after the last blank, tag
// end or comma of the piece's final stretch when there is one, so that the cut looks like a wrap;
// never inside a surrogate pair.
qsizetype CutPoint(const QString& text, qsizetype start, qsizetype lineEnd)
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

// The document keeps one separator per line break, so CR LF shrinks to one character; the text
// built here does the same, which makes its indexes the document's positions.
QString CutIntoPieces(const QString& text, std::vector<int>& cuts)
{
    QString shown;
    shown.reserve(text.size() + text.size() / ResponseTextBox::kPieceLength + 1);
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = LineEnd(text, start);
        for (qsizetype piece = start; piece < end;) {
            const qsizetype cut = CutPoint(text, piece, end);
            shown.append(QStringView(text).mid(piece, cut - piece));
            if (cut < end) {
                cuts.push_back(static_cast<int>(shown.size()));
                shown.append(QChar::ParagraphSeparator);
            }
            piece = cut;
        }
        if (end == text.size()) {
            break;
        }
        shown.append(QChar::ParagraphSeparator);
        start = end + BreakLength(text, end);
    }
    return shown;
}

} // namespace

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
    // A change that does not come through setPlainText (clear, an append) leaves no cuts behind.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (!m_settingText) {
            m_cuts.clear();
        }
    });
}

void ResponseTextBox::setPlainText(const QString& text)
{
    std::vector<int> cuts;
    const QString shown = HasLongLine(text) ? CutIntoPieces(text, cuts) : QString();
    m_settingText = true;
    QPlainTextEdit::setPlainText(cuts.empty() ? text : shown);
    m_settingText = false;
    m_cuts = std::move(cuts);
}

QString ResponseTextBox::toPlainText() const
{
    if (m_cuts.empty()) {
        return QPlainTextEdit::toPlainText();
    }
    return readBack(document()->toRawText(), 0);
}

QMimeData* ResponseTextBox::createMimeDataFromSelection() const
{
    if (m_cuts.empty()) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    data->setText(readBack(selection.selectedText(), selection.selectionStart()));
    return data;
}

QString ResponseTextBox::readBack(const QString& raw, int start) const
{
    QString text;
    text.reserve(raw.size());
    auto cut = std::lower_bound(m_cuts.begin(), m_cuts.end(), start);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (cut != m_cuts.end() && *cut == start + i) {
            ++cut;
            continue;
        }
        const QChar c = raw.at(i);
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            text.append(QLatin1Char('\n'));
        } else if (c == QChar::Nbsp) {
            text.append(QLatin1Char(' '));
        } else {
            text.append(c);
        }
    }
    return text;
}
