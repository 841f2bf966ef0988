/*
 * Answers a screen reader's questions about a ResponseView by converting between the int UTF-16
 * offsets it uses and the view's byte offsets. Incoming offsets are clamped and turned into bytes
 * before the view is asked or moved; positions coming back take the reverse path and are capped to
 * an int. Text by line, word, sentence or character goes through itemAt, which finds the line's
 * rows first and then looks for boundaries inside that stretch. No state is kept here: each answer
 * is worked out from the view's current source, selection and caret.
 */
#include "ui/ResponseViewAccessible.h"

#include "ui/CharacterOffsets.h"
#include "ui/ResponseView.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// How far a line is followed from the offset asked about, in bytes either way: a longer line is read in windows.
constexpr uint64_t kLineReach = ResponseViewAccessible::kMaxTextUnits / 2;

// Offsets past what an int can name are out of the screen reader's reach; the text's start stays readable.
int ToInt(uint64_t offset)
{
    return static_cast<int>(std::min<uint64_t>(offset, INT32_MAX));
}

// False for a row cut out of a long line, whose text runs right up to the next row's start;
// lineAround joins rows on that basis.
bool HasBreak(const LineSource& source, size_t row)
{
    return RowTextEnd(source, row) < source.rowEnd(row);
}

} // namespace

ResponseViewAccessible::ResponseViewAccessible(ResponseView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{ }

ResponseView* ResponseViewAccessible::view() const
{
    return static_cast<ResponseView*>(widget());
}

uint64_t ResponseViewAccessible::unitCount() const
{
    return view()->source().unitCount();
}

uint64_t ResponseViewAccessible::clamped(int offset) const
{
    // Negative offsets are raised to 0 before the cast: as an unsigned value -1 would be huge and
    // land at the end of the text instead of its start.
    return std::min<uint64_t>(static_cast<uint64_t>(std::max(0, offset)), unitCount());
}

uint64_t ResponseViewAccessible::byteOf(int offset) const
{
    return ByteOfUnit(view()->source(), clamped(offset));
}

int ResponseViewAccessible::unitOf(uint64_t byte) const
{
    return ToInt(UnitOfByte(view()->source(), byte));
}

void* ResponseViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        // The cast picks the text interface's own base subobject; a void* made from plain `this`
        // would carry the wrong address to the caller.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ResponseViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The EditableText role given in the constructor suggests a field to type in, so the state has
    // to say that it is read-only.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void ResponseViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const ByteRange chosen = view()->selection();
    const bool any = selectionIndex == 0 && chosen.from < chosen.to;
    *startOffset = any ? unitOf(chosen.from) : 0;
    *endOffset = any ? unitOf(chosen.to) : 0;
}

int ResponseViewAccessible::selectionCount() const
{
    const ByteRange chosen = view()->selection();
    return chosen.from < chosen.to ? 1 : 0;
}

// The view holds a single selection, so adding one replaces what was selected.
void ResponseViewAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void ResponseViewAccessible::removeSelection(int)
{
    view()->selectRange(view()->caret(), view()->caret());
}

void ResponseViewAccessible::setSelection(int, int startOffset, int endOffset)
{
    view()->selectRange(byteOf(startOffset), byteOf(endOffset));
}

int ResponseViewAccessible::cursorPosition() const
{
    return unitOf(view()->caret());
}

void ResponseViewAccessible::setCursorPosition(int position)
{
    const uint64_t at = byteOf(position);
    view()->selectRange(at, at);
}

QString ResponseViewAccessible::text(int startOffset, int endOffset) const
{
    const uint64_t from = clamped(startOffset);
    // text(100, 200000) on a long body stops at unit 65636, which is 100 + kMaxTextUnits.
    const uint64_t to = std::min(clamped(endOffset), from + kMaxTextUnits);
    return TextOfUnits(view()->source(), from, to);
}

ResponseViewAccessible::UnitRange ResponseViewAccessible::lineAround(uint64_t unit) const
{
    const LineSource& source = view()->source();
    const uint64_t offset = ByteOfUnit(source, unit);
    const size_t row = source.rowAt(offset);
    size_t top = row;
    // A row above belongs to the same line while it has no break. With unbroken 4096-byte rows and
    // offset 100000 (row 24), the climb ends at row 17, since row 16 starts 34464 bytes back,
    // beyond the reach of 32768.
    while (top > 0 && !HasBreak(source, top - 1) && offset - source.rowStart(top - 1) <= kLineReach) {
        --top;
    }
    size_t bottom = row;
    // The test looks at the end of the row already taken, so the last row added may end beyond the
    // reach: in the same example row 31 ends 31072 bytes on and row 32 is still added.
    while (bottom + 1 < source.rowCount() && !HasBreak(source, bottom)
           && source.rowEnd(bottom) - offset <= kLineReach) {
        ++bottom;
    }
    // The line break is left out of the range, so a unit on it lies past `to`.
    return {UnitOfByte(source, source.rowStart(top)), UnitOfByte(source, RowTextEnd(source, bottom))};
}

ResponseViewAccessible::UnitRange ResponseViewAccessible::itemAt(uint64_t unit,
                                                                 QAccessible::TextBoundaryType boundaryType) const
{
    const uint64_t count = unitCount();
    if (boundaryType == QAccessible::NoBoundary) {
        return {0, std::min<uint64_t>(count, kMaxTextUnits)};
    }
    if (unit >= count) {
        // The position after the last unit holds no item, which also covers an empty text.
        return {count, count};
    }
    const UnitRange line = lineAround(unit);
    const UnitRange window{line.from, std::min(line.to, line.from + kMaxTextUnits)};
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        return window;
    }
    if (unit >= window.to) {
        // The line break itself.
        return {unit, unit + 1};
    }
    // Character boundaries fall through to Grapheme, so a surrogate pair or a letter with
    // combining marks is one item.
    const QTextBoundaryFinder::BoundaryType type = boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
        : boundaryType == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                        : QTextBoundaryFinder::Grapheme;
    const QString text = TextOfUnits(view()->source(), window.from, window.to);
    const auto at = static_cast<qsizetype>(unit - window.from);
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(at);
    // From a boundary toPreviousBoundary would step into the item before. In "foo bar" unit 5
    // gives 4 to 7, while unit 4 is a boundary and stays the start.
    const qsizetype start = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    // The search for the start may have moved the finder, so it is set back before looking for the
    // end.
    finder.setPosition(at);
    const qsizetype end = finder.toNextBoundary();
    return {window.from + static_cast<uint64_t>(std::max<qsizetype>(0, start)),
            window.from + static_cast<uint64_t>(end < 0 ? text.size() : end)};
}

QString ResponseViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const
{
    const UnitRange item = itemAt(clamped(offset), boundaryType);
    *startOffset = ToInt(item.from);
    *endOffset = ToInt(item.to);
    // No item is wider than kMaxTextUnits, so the string matches the offsets reported.
    return text(*startOffset, *endOffset);
}

QString ResponseViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const
{
    const UnitRange item = itemAt(clamped(offset), boundaryType);
    if (item.from == 0 || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    // The unit just before an item lies in the previous one. In "ab\ncd" the line at offset 4
    // starts at 3; unit 2, the break, belongs to the first line and gives 0 to 2.
    return textAtOffset(ToInt(item.from - 1), boundaryType, startOffset, endOffset);
}

QString ResponseViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const
{
    const UnitRange item = itemAt(clamped(offset), boundaryType);
    uint64_t next = item.to;
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        // Past the line break, when the line ended at one.
        const LineSource& source = view()->source();
        const uint64_t end = ByteOfUnit(source, next);
        const size_t row = source.rowAt(end);
        // A break counts as part of its line, so without this step the same line would be returned
        // again: in "ab\ncd" the first line ends at 2 and the search goes on from 3.
        if (RowTextEnd(source, row) == end && HasBreak(source, row)) {
            next = UnitOfByte(source, source.rowEnd(row));
        }
    }
    if (next >= unitCount() || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = characterCount();
        return QString();
    }
    return textAtOffset(ToInt(next), boundaryType, startOffset, endOffset);
}

int ResponseViewAccessible::characterCount() const
{
    return ToInt(unitCount());
}

QRect ResponseViewAccessible::characterRect(int offset) const
{
    const QRect rect = view()->cursorRect(byteOf(offset));
    // An empty rectangle means the offset is out of sight, and it is passed on without a screen
    // position.
    return rect.isEmpty() ? QRect() : QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ResponseViewAccessible::offsetAtPoint(const QPoint& point) const
{
    return unitOf(view()->offsetAt(view()->viewport()->mapFromGlobal(point)));
}

void ResponseViewAccessible::scrollToSubstring(int startIndex, int)
{
    view()->scrollToByte(byteOf(startIndex));
}

QString ResponseViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

QAccessibleInterface* ResponseViewAccessible::create(const QString& className, QObject* object)
{
    // Qt offers the factory other classes too; nullptr leaves those to its other factories.
    if (className == QLatin1String("ResponseView") && object && object->isWidgetType()) {
        return new ResponseViewAccessible(static_cast<ResponseView*>(object));
    }
    return nullptr;
}
