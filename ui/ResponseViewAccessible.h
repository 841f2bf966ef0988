#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <cstdint>

class ResponseView;

// The response view as a screen reader reads it: a read-only text whose offsets count UTF-16 units of the decoded
// text, as QString positions do, while the view itself works on the body's bytes. Every offset is placed by decoding
// one counted stretch of the text at most (ui/CharacterOffsets.h), so that no question about a huge body costs more
// than the range it names; text(start, end) gives kMaxTextUnits at most, and a line, word or sentence is looked for
// within a window of the text around the offset.
class ResponseViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    static constexpr int kMaxTextUnits = 1 << 16;

    explicit ResponseViewAccessible(ResponseView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface* create(const QString& className, QObject* object);

private:
    struct UnitRange
    {
        uint64_t from;
        uint64_t to;
    };

    ResponseView* view() const;
    uint64_t unitCount() const;
    uint64_t clamped(int offset) const;
    uint64_t byteOf(int offset) const;
    int unitOf(uint64_t byte) const;
    // The line, word, sentence or character that holds unit `unit`.
    UnitRange itemAt(uint64_t unit, QAccessible::TextBoundaryType boundaryType) const;
    UnitRange lineAround(uint64_t unit) const;
};
