#include "ui/ResponseView.h"

#include "platform/CharsetDecoder.h"
#include "platform/CharsetUnitCount.h"
#include "ui/CharacterOffsets.h"
#include "ui/ResponseViewAccessible.h"
#include "ui/SourceText.h"
#include "util/CharsetUnits.h"
#include "util/LineIndex.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {

// The first slice is indexed at once: enough rows for the first screen of any body.
constexpr uint64_t kFirstSliceBytes = uint64_t(4) << 20;
// Later slices run between events, short enough that the window keeps painting and hearing keys.
constexpr uint64_t kSliceBytes = uint64_t(8) << 20;
// Characters of the rows kept laid out (a laid-out character takes tens of bytes); rows past it are laid out anew
// when they come back into sight.
constexpr uint64_t kKeptChars = uint64_t(256) << 10;
constexpr int kMargin = 4;

bool IsUtf16(Charset charset)
{
    return charset == Charset::Utf16Le || charset == Charset::Utf16Be;
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}

} // namespace

ResponseView::ResponseView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    static const bool accessible = [] {
        QAccessible::installFactory(&ResponseViewAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    connect(this, &ResponseView::selectionChanged, this, &ResponseView::tellScreenReader);
    clear();
}

ResponseView::~ResponseView() = default;

void ResponseView::setBody(std::shared_ptr<const std::string> body, Charset charset)
{
    auto index = std::make_shared<LineIndex>(std::move(body), charset, &CountCharsetUnits);
    index->extend(kFirstSliceBytes);
    startSource(index);
    m_index = index;
    if (!index->complete()) {
        m_indexTimer.start(0, this);
    }
    emit indexProgress(index->indexedBytes(), index->size(), index->complete());
}

void ResponseView::setSource(std::shared_ptr<const LineSource> source)
{
    startSource(std::move(source));
}

void ResponseView::clear()
{
    setBody(std::make_shared<const std::string>(), Charset::Utf8);
}

void ResponseView::startSource(std::shared_ptr<const LineSource> source)
{
    m_indexTimer.stop();
    m_index.reset();
    m_source = std::move(source);
    forgetRows();
    m_top = {};
    m_anchor = m_caret = 0;
    m_highlights.clear();
    m_goalX = -1;
    updateScrollBar();
    viewport()->update();
    emit selectionChanged();
}

bool ResponseView::indexComplete() const
{
    return !m_index || m_index->complete();
}

void ResponseView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_indexTimer.timerId()) {
        // The last row counted may go on past what was indexed: lay it out anew when it is drawn.
        m_rows.erase(m_index->rowCount() - 1);
        const bool done = m_index->extend(kSliceBytes);
        if (done) {
            m_indexTimer.stop();
        }
        updateScrollBar();
        emit indexProgress(m_index->indexedBytes(), m_index->size(), done);
        return;
    }
    if (event->timerId() == m_tripleClickTimer.timerId()) {
        m_tripleClickTimer.stop();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void ResponseView::forgetRows()
{
    m_rows.clear();
    m_keptChars = 0;
}

int ResponseView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

const ResponseView::Row& ResponseView::row(size_t index) const
{
    auto found = m_rows.find(index);
    if (found != m_rows.end()) {
        return found->second;
    }
    Row row;
    row.start = m_source->rowStart(index);
    row.textEnd = std::max(row.start, RowTextEnd(*m_source, index));
    // Decoded with its line break, which ends any sequence cut short before it as the whole text reads it.
    std::string scratch;
    const uint64_t end = m_source->rowEnd(index);
    const std::string_view bytes = m_source->bytes(row.start, end, scratch);
    std::u16string units(bytes.size() + 1, u'\0');
    const size_t breakUnits = (end - row.textEnd) / (IsUtf16(m_source->charset()) ? 2 : 1);
    const size_t count = DecodeCharsetPart(bytes, m_source->charset(), row.start == 0, units.data());
    row.text = QString::fromUtf16(units.data(), static_cast<qsizetype>(count - std::min(count, breakUnits)));
    row.layout = std::make_unique<QTextLayout>(row.text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    row.layout->setTextOption(option);
    row.layout->setCacheEnabled(true);
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    qreal y = 0;
    row.layout->beginLayout();
    for (QTextLine line = row.layout->createLine(); line.isValid(); line = row.layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    row.layout->endLayout();
    row.height = std::max(lineHeight(), static_cast<int>(std::ceil(y)));
    m_laidOutChars += static_cast<uint64_t>(row.text.size());
    m_keptChars += static_cast<uint64_t>(row.text.size()) + 1;
    return m_rows.emplace(index, std::move(row)).first->second;
}

int ResponseView::rowLines(size_t index) const
{
    return std::max(1, row(index).layout->lineCount());
}

// Walks the row's characters from its start, a character (or undecodable run) at a time, counting UTF-16 units
// as the decoder gives them, until `stop` says so; returns the byte reached and the units before it.
namespace {

template <typename Stop>
std::pair<uint64_t, int> WalkRow(const LineSource& source, uint64_t start, uint64_t textEnd, Stop stop)
{
    std::string scratch;
    const std::string_view bytes = source.bytes(start, textEnd, scratch);
    const Charset charset = source.charset();
    if (IsSingleByteCharset(charset)) {
        size_t at = 0;
        while (at < bytes.size() && !stop(at, static_cast<int>(at))) {
            ++at;
        }
        return {start + at, static_cast<int>(at)};
    }
    char16_t units[8];
    size_t at = 0;
    int chars = 0;
    while (at < bytes.size() && !stop(at, chars)) {
        const size_t length = CharsetUnitLength(bytes, at, charset);
        chars += static_cast<int>(DecodeCharsetPart(bytes.substr(at, length), charset, start + at == 0, units));
        at += length;
    }
    return {start + at, chars};
}

} // namespace

uint64_t ResponseView::byteOfChar(const Row& row, int ch) const
{
    return WalkRow(*m_source, row.start, row.textEnd, [ch](size_t, int chars) { return chars >= ch; }).first;
}

int ResponseView::charOfByte(const Row& row, uint64_t offset) const
{
    if (offset >= row.textEnd) {
        return static_cast<int>(row.text.size());
    }
    const uint64_t relative = offset - std::min(offset, row.start);
    return std::min(
        static_cast<int>(row.text.size()),
        WalkRow(*m_source, row.start, row.textEnd, [relative](size_t at, int) { return at >= relative; }).second);
}

ResponseView::Place ResponseView::placeOf(uint64_t offset) const
{
    const size_t index = m_source->rowAt(offset);
    const Row& r = row(index);
    const int ch = charOfByte(r, offset);
    const QTextLine line = r.layout->lineForTextPosition(ch);
    return {index, line.isValid() ? line.lineNumber() : std::max(0, r.layout->lineCount() - 1)};
}

uint64_t ResponseView::byteAt(QPoint point) const
{
    const size_t rows = m_source->rowCount();
    size_t index = m_top.row;
    const Row* r = &row(index);
    qreal y = point.y() - kMargin + r->layout->lineAt(m_top.line).y();
    if (y < 0) {
        y = 0;
    }
    while (y >= r->height && index + 1 < rows) {
        y -= r->height;
        r = &row(++index);
    }
    if (y >= r->height) {
        return r->textEnd;
    }
    for (int i = 0; i < r->layout->lineCount(); ++i) {
        const QTextLine line = r->layout->lineAt(i);
        if (y < line.y() + line.height() || i + 1 == r->layout->lineCount()) {
            return byteOfChar(*r, line.xToCursor(point.x() - kMargin));
        }
    }
    return r->start;
}

QRect ResponseView::cursorRect(uint64_t offset) const
{
    const Place place = placeOf(offset);
    if (place.row < m_top.row || (place.row == m_top.row && place.line < m_top.line)) {
        return {};
    }
    qreal y = kMargin - row(m_top.row).layout->lineAt(m_top.line).y();
    for (size_t index = m_top.row; index < place.row; ++index) {
        y += row(index).height;
        if (y > viewport()->height()) {
            return {};
        }
    }
    const Row& r = row(place.row);
    const QTextLine line = r.layout->lineAt(place.line);
    const qreal x = kMargin + line.cursorToX(charOfByte(r, offset));
    const QRect rect(static_cast<int>(x), static_cast<int>(y + line.y()), 1, static_cast<int>(line.height()));
    return rect.top() < viewport()->height() ? rect : QRect();
}

void ResponseView::paintEvent(QPaintEvent*)
{
    if (m_keptChars > kKeptChars) {
        forgetRows();
    }
    QPainter painter(viewport());
    const QPalette colours = palette();
    // The selection keeps the colours it has with the focus when the view loses it.
    QTextCharFormat selected;
    selected.setBackground(colours.color(QPalette::Active, QPalette::Highlight));
    selected.setForeground(colours.color(QPalette::Active, QPalette::HighlightedText));
    QTextCharFormat highlighted;
    highlighted.setBackground(QColor(255, 230, 80));
    painter.setPen(colours.color(QPalette::Text));
    const ByteRange chosen = selection();
    const size_t rows = m_source->rowCount();
    const Row& first = row(m_top.row);
    qreal y = kMargin - first.layout->lineAt(std::min(m_top.line, first.layout->lineCount() - 1)).y();
    const auto charRange = [this](const Row& r, ByteRange range, const QTextCharFormat& format) {
        QTextLayout::FormatRange part;
        part.start = range.from <= r.start ? 0 : charOfByte(r, range.from);
        part.length = (range.to >= r.textEnd ? static_cast<int>(r.text.size()) : charOfByte(r, range.to)) - part.start;
        part.format = format;
        return part;
    };
    for (size_t index = m_top.row; index < rows && y < viewport()->height(); ++index) {
        const Row& r = row(index);
        QVector<QTextLayout::FormatRange> formats;
        for (const ByteRange& mark : m_highlights) {
            if (mark.from < r.textEnd && mark.to > r.start) {
                formats.push_back(charRange(r, mark, highlighted));
            }
        }
        if (chosen.from < chosen.to && chosen.from < r.textEnd && chosen.to > r.start) {
            formats.push_back(charRange(r, chosen, selected));
        }
        r.layout->draw(&painter, QPointF(kMargin, y), formats);
        if (hasFocus() && m_caret >= r.start && m_source->rowAt(m_caret) == index) {
            r.layout->drawCursor(&painter, QPointF(kMargin, y), charOfByte(r, m_caret));
        }
        y += r.height;
    }
}

void ResponseView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    forgetRows();
    m_top.line = 0;
    updateScrollBar();
}

void ResponseView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        forgetRows();
        m_top.line = 0;
        updateScrollBar();
        viewport()->update();
    }
}

int ResponseView::visibleLines() const
{
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

// A screen's worth of rows from the end, each laid out once and kept; measured in pixels, since a line with a
// glyph of a fallback font stands taller than the font's own lines.
ResponseView::Place ResponseView::lastTop() const
{
    const size_t last = m_source->rowCount() - 1;
    return topShowingAtBottom({last, rowLines(last) - 1});
}

ResponseView::Place ResponseView::topShowingAtBottom(Place bottom) const
{
    const int room = viewport()->height() - kMargin;
    size_t index = bottom.row;
    const QTextLine bottomLine = row(index).layout->lineAt(bottom.line);
    int used = static_cast<int>(std::ceil(bottomLine.y() + bottomLine.height() - row(index).layout->lineAt(0).y()));
    while (used < room && index > 0) {
        --index;
        used += row(index).height;
    }
    if (used <= room) {
        return {index, 0};
    }
    // The top row shows only its last lines: the first line whose top is at least the excess down the row.
    const QTextLayout& layout = *row(index).layout;
    const qreal excess = used - room;
    const qreal rowTop = layout.lineAt(0).y();
    for (int line = 1; line < layout.lineCount(); ++line) {
        if (layout.lineAt(line).y() - rowTop >= excess) {
            return {index, line};
        }
    }
    return {std::min(index + 1, bottom.row), 0};
}

bool ResponseView::onScreen(Place place) const
{
    const int room = viewport()->height() - kMargin;
    const QTextLayout& top = *row(m_top.row).layout;
    qreal y = -top.lineAt(m_top.line).y() + top.lineAt(0).y();
    for (size_t index = m_top.row; index < place.row; ++index) {
        y += row(index).height;
        if (y > room) {
            return false;
        }
    }
    const Row& r = row(place.row);
    const QTextLine line = r.layout->lineAt(place.line);
    return y + line.y() - r.layout->lineAt(0).y() + line.height() <= room;
}

void ResponseView::keepTopInRange()
{
    const Place last = lastTop();
    if (m_top.row > last.row || (m_top.row == last.row && m_top.line > last.line)) {
        m_top = last;
    }
}

void ResponseView::updateScrollBar()
{
    keepTopInRange();
    QScrollBar* const bar = verticalScrollBar();
    const QSignalBlocker quiet(bar);
    bar->setRange(0, static_cast<int>(std::min<size_t>(lastTop().row, INT32_MAX)));
    bar->setPageStep(visibleLines());
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(std::min<size_t>(m_top.row, INT32_MAX)));
}

void ResponseView::scrollContentsBy(int, int)
{
    const size_t value = static_cast<size_t>(std::max(0, verticalScrollBar()->value()));
    if (value != m_top.row) {
        m_top = {std::min(value, m_source->rowCount() - 1), 0};
    }
    viewport()->update();
}

void ResponseView::scrollLines(long long lines)
{
    const size_t rows = m_source->rowCount();
    for (; lines > 0; --lines) {
        if (m_top.line + 1 < rowLines(m_top.row)) {
            ++m_top.line;
        } else if (m_top.row + 1 < rows) {
            m_top = {m_top.row + 1, 0};
        } else {
            break;
        }
    }
    for (; lines < 0; ++lines) {
        if (m_top.line > 0) {
            --m_top.line;
        } else if (m_top.row > 0) {
            --m_top.row;
            m_top.line = rowLines(m_top.row) - 1;
        } else {
            break;
        }
    }
    updateScrollBar();
    viewport()->update();
}

void ResponseView::ensureVisible(uint64_t offset)
{
    const Place place = placeOf(offset);
    if (place.row < m_top.row || (place.row == m_top.row && place.line < m_top.line)) {
        m_top = place;
    } else if (!onScreen(place)) {
        m_top = topShowingAtBottom(place);
    }
    updateScrollBar();
    viewport()->update();
}

void ResponseView::scrollToByte(uint64_t offset)
{
    m_top = placeOf(std::min(offset, m_source->size()));
    updateScrollBar();
    viewport()->update();
}

ByteRange ResponseView::selection() const
{
    return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

void ResponseView::selectRange(uint64_t from, uint64_t to)
{
    const uint64_t size = m_source->size();
    m_anchor = std::min(from, size);
    m_caret = std::min(to, size);
    ensureVisible(m_caret);
    emit selectionChanged();
}

void ResponseView::selectAll()
{
    m_anchor = 0;
    m_caret = m_source->size();
    viewport()->update();
    emit selectionChanged();
}

void ResponseView::setHighlights(std::vector<ByteRange> ranges)
{
    m_highlights = std::move(ranges);
    viewport()->update();
}

QByteArray ResponseView::selectedUtf8() const
{
    const ByteRange range = selection();
    return SourceTextUtf8(*m_source, range.from, range.to);
}

QString ResponseView::textBetween(uint64_t from, uint64_t to) const
{
    return SourceText(*m_source, from, to);
}

void ResponseView::copy() const
{
    if (m_anchor != m_caret) {
        const ByteRange range = selection();
        QGuiApplication::clipboard()->setMimeData(SourceTextMimeData(*m_source, range.from, range.to));
    }
}

void ResponseView::offerSelection() const
{
    QClipboard* const clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && m_anchor != m_caret) {
        const ByteRange range = selection();
        clipboard->setMimeData(new LazySourceTextMimeData(m_source, range.from, range.to), QClipboard::Selection);
    }
}

uint64_t ResponseView::nextUnit(uint64_t offset) const
{
    const size_t index = m_source->rowAt(offset);
    const uint64_t textEnd = RowTextEnd(*m_source, index);
    if (offset >= textEnd) {
        return index + 1 < m_source->rowCount() ? m_source->rowEnd(index) : m_source->size();
    }
    std::string scratch;
    const uint64_t start = m_source->rowStart(index);
    const std::string_view bytes = m_source->bytes(start, textEnd, scratch);
    return offset + CharsetUnitLength(bytes, offset - start, m_source->charset());
}

uint64_t ResponseView::previousUnit(uint64_t offset) const
{
    if (offset == 0) {
        return 0;
    }
    size_t index = m_source->rowAt(offset);
    uint64_t start = m_source->rowStart(index);
    if (offset == start) {
        --index;
        start = m_source->rowStart(index);
        const uint64_t textEnd = RowTextEnd(*m_source, index);
        if (textEnd < offset) {
            return textEnd;
        }
    }
    std::string scratch;
    const std::string_view bytes = m_source->bytes(start, offset, scratch);
    size_t at = 0;
    size_t last = 0;
    while (at < bytes.size()) {
        last = at;
        at += CharsetUnitLength(bytes, at, m_source->charset());
    }
    return start + last;
}

// Lines as received: rows cut out of a long line belong to it.
uint64_t ResponseView::lineStart(uint64_t offset) const
{
    size_t index = m_source->rowAt(offset);
    while (index > 0 && RowTextEnd(*m_source, index - 1) == m_source->rowEnd(index - 1)) {
        --index;
    }
    return m_source->rowStart(index);
}

uint64_t ResponseView::lineEnd(uint64_t offset) const
{
    size_t index = m_source->rowAt(offset);
    while (index + 1 < m_source->rowCount() && RowTextEnd(*m_source, index) == m_source->rowEnd(index)) {
        ++index;
    }
    return RowTextEnd(*m_source, index);
}

ByteRange ResponseView::wordAt(uint64_t offset) const
{
    const Row& r = row(m_source->rowAt(offset));
    const int ch = charOfByte(r, offset);
    const QString& text = r.text;
    int from = ch;
    int to = ch;
    if (ch < text.size() && IsWordChar(text.at(ch))) {
        while (from > 0 && IsWordChar(text.at(from - 1))) {
            --from;
        }
        while (to < text.size() && IsWordChar(text.at(to))) {
            ++to;
        }
    } else if (ch < text.size()) {
        to = ch + 1;
    }
    return {byteOfChar(r, from), byteOfChar(r, to)};
}

void ResponseView::tellScreenReader()
{
    if (!QAccessible::isActive()) {
        return;
    }
    const ByteRange chosen = selection();
    // A screen reader counts characters: UTF-16 units of the decoded text.
    const auto toInt = [this](uint64_t offset) {
        return static_cast<int>(std::min<uint64_t>(UnitOfByte(*m_source, offset), INT32_MAX));
    };
    const int caret = toInt(m_caret);
    QAccessibleTextCursorEvent cursor(this, caret);
    QAccessible::updateAccessibility(&cursor);
    QAccessibleTextSelectionEvent selected(this, m_caret == chosen.from ? caret : toInt(chosen.from),
                                           m_caret == chosen.to ? caret : toInt(chosen.to));
    selected.setCursorPosition(caret);
    QAccessible::updateAccessibility(&selected);
}

void ResponseView::moveCaret(uint64_t to, bool extend)
{
    m_caret = std::min(to, m_source->size());
    if (!extend) {
        m_anchor = m_caret;
    }
    ensureVisible(m_caret);
    emit selectionChanged();
}

uint64_t ResponseView::movedCaret(QKeyEvent* event) const
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const uint64_t size = m_source->size();
    switch (event->key()) {
    case Qt::Key_Left:
        return previousUnit(m_caret);
    case Qt::Key_Right:
        return nextUnit(m_caret);
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (control) {
            return event->key() == Qt::Key_Home ? 0 : size;
        }
        const Place place = placeOf(m_caret);
        const Row& r = row(place.row);
        const QTextLine line = r.layout->lineAt(place.line);
        if (event->key() == Qt::Key_Home) {
            return byteOfChar(r, line.textStart());
        }
        const bool lastLine = place.line + 1 >= r.layout->lineCount();
        return lastLine ? r.textEnd : byteOfChar(r, line.textStart() + line.textLength() - 1);
    }
    case Qt::Key_Up:
        if (control) {
            uint64_t target = lineStart(m_caret);
            if (target == m_caret && m_caret > 0) {
                target = lineStart(previousUnit(m_caret));
            }
            return target;
        }
        [[fallthrough]];
    case Qt::Key_Down:
        if (control) {
            const uint64_t end = lineEnd(m_caret);
            return end < size ? m_source->rowEnd(m_source->rowAt(end)) : end;
        }
        [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int page = std::max(1, viewport()->height() / lineHeight() - 1);
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        int steps = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ? 1 : page;
        Place place = placeOf(m_caret);
        const Row& from = row(place.row);
        const QTextLine fromLine = from.layout->lineAt(place.line);
        const qreal x = fromLine.cursorToX(charOfByte(from, m_caret));
        for (; steps > 0; --steps) {
            if (up) {
                if (place.line > 0) {
                    --place.line;
                } else if (place.row > 0) {
                    --place.row;
                    place.line = rowLines(place.row) - 1;
                } else {
                    return 0;
                }
            } else if (place.line + 1 < rowLines(place.row)) {
                ++place.line;
            } else if (place.row + 1 < m_source->rowCount()) {
                place = {place.row + 1, 0};
            } else {
                return size;
            }
        }
        const Row& to = row(place.row);
        return byteOfChar(to, to.layout->lineAt(place.line).xToCursor(x));
    }
    default:
        return m_caret;
    }
}

void ResponseView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
        const uint64_t to = movedCaret(event);
        // A page key turns the page as well, so the caret keeps its place on the screen.
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            const int page = std::max(1, visibleLines() - 1);
            scrollLines(event->key() == Qt::Key_PageUp ? -page : page);
        }
        moveCaret(to, extend);
        if (extend) {
            offerSelection();
        }
        event->accept();
        return;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ResponseView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const uint64_t offset = byteAt(point);
    const bool tripleClick = m_tripleClickTimer.isActive()
        && (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    if (tripleClick) {
        m_tripleClickTimer.stop();
        m_clickedLine = {lineStart(offset), lineEnd(offset)};
        m_selectingLines = true;
        selectLinesTo(offset);
    } else {
        m_caret = offset;
        if (!event->modifiers().testFlag(Qt::ShiftModifier)) {
            m_anchor = offset;
        }
        m_dragging = true;
    }
    viewport()->update();
    emit selectionChanged();
    event->accept();
}

void ResponseView::selectLinesTo(uint64_t offset)
{
    if (offset < m_clickedLine.from) {
        m_anchor = m_clickedLine.to;
        m_caret = lineStart(offset);
    } else {
        m_anchor = m_clickedLine.from;
        m_caret = std::max(m_clickedLine.to, lineEnd(offset));
    }
}

void ResponseView::mouseMoveEvent(QMouseEvent* event)
{
    if (!event->buttons().testFlag(Qt::LeftButton) || (!m_dragging && !m_selectingLines)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (point.y() < 0) {
        scrollLines(-1);
    } else if (point.y() > viewport()->height()) {
        scrollLines(1);
    }
    const uint64_t offset = byteAt(point);
    if (m_selectingLines) {
        selectLinesTo(offset);
    } else {
        m_caret = offset;
    }
    viewport()->update();
    emit selectionChanged();
    event->accept();
}

void ResponseView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (m_dragging || m_selectingLines)) {
        m_dragging = false;
        m_selectingLines = false;
        offerSelection();
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ResponseView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const ByteRange word = wordAt(byteAt(event->position().toPoint()));
    m_anchor = word.from;
    m_caret = word.to;
    m_dragging = false;
    m_doubleClickPoint = event->position().toPoint();
    m_tripleClickTimer.start(QApplication::doubleClickInterval(), this);
    offerSelection();
    viewport()->update();
    emit selectionChanged();
    event->accept();
}

void ResponseView::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    scrollLines(-static_cast<long long>(notches) * QApplication::wheelScrollLines());
    event->accept();
}

void ResponseView::addContextAction(QAction* action)
{
    m_contextActions.push_back(action);
}

void ResponseView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* const copyAction = menu.addAction(QStringLiteral("复制(&C)"), this, &ResponseView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(m_anchor != m_caret);
    menu.addSeparator();
    QAction* const allAction = menu.addAction(QStringLiteral("全选(&A)"), this, &ResponseView::selectAll);
    allAction->setShortcut(QKeySequence::SelectAll);
    allAction->setEnabled(m_source->size() > 0);
    if (!m_contextActions.empty()) {
        menu.addSeparator();
        for (QAction* action : m_contextActions) {
            menu.addAction(action);
        }
    }
    menu.exec(event->globalPos());
}
