#include "ui/ResponseViewAccessible.h"

#include "ui/ResponseView.h"

#include <algorithm>

namespace {

// Offsets past what an int can name are out of the screen reader's reach; the body's start stays readable.
int ToInt(uint64_t offset)
{
    return static_cast<int>(std::min<uint64_t>(offset, INT32_MAX));
}

uint64_t Clamped(const ResponseView* view, int offset)
{
    return std::min<uint64_t>(static_cast<uint64_t>(std::max(0, offset)), view->source().size());
}

} // namespace

ResponseViewAccessible::ResponseViewAccessible(ResponseView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{ }

ResponseView* ResponseViewAccessible::view() const
{
    return static_cast<ResponseView*>(widget());
}

void* ResponseViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ResponseViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void ResponseViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const ByteRange chosen = view()->selection();
    const bool any = selectionIndex == 0 && chosen.from < chosen.to;
    *startOffset = any ? ToInt(chosen.from) : 0;
    *endOffset = any ? ToInt(chosen.to) : 0;
}

int ResponseViewAccessible::selectionCount() const
{
    const ByteRange chosen = view()->selection();
    return chosen.from < chosen.to ? 1 : 0;
}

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
    view()->selectRange(Clamped(view(), startOffset), Clamped(view(), endOffset));
}

int ResponseViewAccessible::cursorPosition() const
{
    return ToInt(view()->caret());
}

void ResponseViewAccessible::setCursorPosition(int position)
{
    view()->selectRange(Clamped(view(), position), Clamped(view(), position));
}

QString ResponseViewAccessible::text(int startOffset, int endOffset) const
{
    const uint64_t from = Clamped(view(), startOffset);
    const uint64_t to = std::min(Clamped(view(), endOffset), from + kMaxTextBytes);
    return from < to ? view()->textBetween(from, to) : QString();
}

QString ResponseViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const
{
    const uint64_t at = Clamped(view(), offset);
    ByteRange range{at, std::min(at + 1, view()->source().size())};
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        range = view()->lineAt(at);
        range.to = std::min(range.to, range.from + kMaxTextBytes);
    } else if (boundaryType == QAccessible::NoBoundary) {
        range = {0, std::min<uint64_t>(view()->source().size(), kMaxTextBytes)};
    }
    *startOffset = ToInt(range.from);
    *endOffset = ToInt(range.to);
    return text(*startOffset, *endOffset);
}

QString ResponseViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const
{
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    if (start == 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString ResponseViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const
{
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    const bool line = boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary;
    const uint64_t next = view()->lineAt(Clamped(view(), end)).from == Clamped(view(), end) || !line
        ? Clamped(view(), end)
        : view()->source().rowEnd(view()->source().rowAt(Clamped(view(), end)));
    if (next >= view()->source().size()) {
        *startOffset = *endOffset = characterCount();
        return QString();
    }
    return textAtOffset(ToInt(next), boundaryType, startOffset, endOffset);
}

int ResponseViewAccessible::characterCount() const
{
    return ToInt(view()->source().size());
}

QRect ResponseViewAccessible::characterRect(int offset) const
{
    const QRect rect = view()->cursorRect(Clamped(view(), offset));
    return rect.isEmpty() ? QRect() : QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ResponseViewAccessible::offsetAtPoint(const QPoint& point) const
{
    return ToInt(view()->offsetAt(view()->viewport()->mapFromGlobal(point)));
}

void ResponseViewAccessible::scrollToSubstring(int startIndex, int)
{
    view()->scrollToByte(Clamped(view(), startIndex));
}

QString ResponseViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

QAccessibleInterface* ResponseViewAccessible::create(const QString& className, QObject* object)
{
    if (className == QLatin1String("ResponseView") && object && object->isWidgetType()) {
        return new ResponseViewAccessible(static_cast<ResponseView*>(object));
    }
    return nullptr;
}
