// The response view against real key and mouse events: what the clipboard gets is the text as received, its line
// breaks as they came, decoded from the body's charset.
#include "ui/ResponseView.h"
#include "gui/ShownResponseView.h"
#include "platform/CharsetUnitCount.h"
#include "ui/SourceText.h"
#include "util/LineIndex.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Sends key, mouse, wheel and menu events to a shown ResponseView and compares the clipboard,
// scroll bar or selection with values worked out from the body. ViewDriver keeps the view and a
// copy of the body: pointOf finds a marker's byte, scrolls to it if it is out of sight and returns
// a viewport point for the click and drag helpers. Such a point holds only until the view scrolls
// again. In the ClipCase suite an action runs on a fresh driver and one Ctrl+C follows; the plain
// tests cover indexing, painting, accessibility and lazy clipboard data.
class ViewDriver
{
public:
    ViewDriver(const std::string& body, Charset charset)
        : m_body(body)
    {
        ShowIndexed(view, body, charset);
    }

    // The viewport point of the byte where `marker` starts (its `nth` occurrence), scrolled into view when out of it.
    QPoint pointOf(const std::string& marker, int nth = 0)
    {
        size_t at = m_body.find(marker);
        for (; nth > 0; --nth) {
            at = m_body.find(marker, at + 1);
        }
        // EXPECT and not ASSERT, because ASSERT can be used only in a function that returns void.
        EXPECT_NE(at, std::string::npos) << marker;
        // An empty rectangle means the byte is not on screen. After scrolling, the events are run
        // before the rectangle is asked for again.
        if (view.cursorRect(at).isEmpty()) {
            view.scrollToByte(at);
            QApplication::processEvents();
        }
        const QRect rect = view.cursorRect(at);
        EXPECT_FALSE(rect.isEmpty()) << marker;
        // The left edge, so a click puts the caret before the marker. Callers that need to hit the
        // first character itself add a few pixels, as the double-click cases do with QPoint(3, 0).
        return {rect.left(), rect.center().y()};
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&view, key, modifiers); }
    void click(QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, point);
    }
    void doubleClick(QPoint point)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    void tripleClick(QPoint point)
    {
        doubleClick(point);
        // The third click has to follow the double-click at the same point; elsewhere it would
        // count as an ordinary click and clear the selection.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // The held left button is given in the buttons argument, while the event's own button is
        // none, as in a move during a real drag.
        QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // Ctrl+C, and what the clipboard holds.
    QString copied()
    {
        // Cleared first, so that copying without a selection reads back as an empty string;
        // NothingSelectedCopiesNothing rests on this.
        QGuiApplication::clipboard()->clear();
        key(Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }

    ResponseView view;

private:
    std::string m_body;
};

struct ClipCase
{
    const char* name;
    std::string body;
    Charset charset;
    // Runs before the one Ctrl+C of the test, so it has to leave the selection that `expected`
    // describes.
    std::function<void(ViewDriver&)> act;
    QString expected;
};

class ResponseViewClipboard : public testing::TestWithParam<ClipCase>
{ };

TEST_P(ResponseViewClipboard, CopiesTheTextAsReceived)
{
    const ClipCase& c = GetParam();
    ViewDriver driver(c.body, c.charset);
    c.act(driver);
    EXPECT_EQ(driver.copied(), c.expected);
}

// Holds CR LF, an empty line, a lone LF and a lone CR, and ends without a break, so a copy that
// normalized any of them would differ.
const std::string kCrLfText = "alpha beta gamma\r\nsecond line here\r\n\r\nfourth\nfifth\rlast";

void SelectAll(ViewDriver& d)
{
    d.key(Qt::Key_A, Qt::ControlModifier);
}

// The space after a number ends the word, so the marker "w3 " does not match in "w30 ". The last
// word has that space too, and the triple-click case expects it in the copy.
std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "w" + std::to_string(i) + " ";
    }
    return text;
}

// The middle line is 1890 characters: 400 words of a letter and a space, and 1090 digits.
const std::string kWrapped = "head\r\n" + Words(400) + "\r\ntail";

// Includes `from` and stops before `to`: "w3 " and "w60 " give "w3 w4 " and so on up to "w59 ".
// That matches a drag between the left edges of the two markers.
QString WrappedPart(const std::string& from, const std::string& to)
{
    const size_t start = kWrapped.find(from);
    return QString::fromStdString(kWrapped.substr(start, kWrapped.find(to) - start));
}

// The body with a NUL is built with an explicit length of 7, and so is its expected text; without
// it both would end at the NUL after the first letter.
INSTANTIATE_TEST_SUITE_P(
    Actions, ResponseViewClipboard,
    testing::Values(
        ClipCase{"CtrlAUtf8", kCrLfText, Charset::Utf8, SelectAll, QString::fromStdString(kCrLfText)},
        ClipCase{"CtrlAGb18030", "\xD6\xD0\xCE\xC4\r\n\xB5\xDA\xB6\xFE\xD0\xD0\r\n\x81\x30\x81\x30", Charset::Gb18030,
                 SelectAll, QStringLiteral("中文\r\n第二行\r\n\u0080")},
        ClipCase{"CtrlABig5", "\xA4\xA4\xA4\xE5\r\nabc", Charset::Big5, SelectAll, QStringLiteral("中文\r\nabc")},
        ClipCase{"InvalidBytesAreReplaced", "a\xFF\xC3(b", Charset::Utf8, SelectAll, QStringLiteral("a\uFFFD\uFFFD(b")},
        ClipCase{"NulAndControlCharacters", std::string("a\0b\x01\tc\x7F", 7), Charset::Utf8, SelectAll,
                 QString::fromUtf8("a\0b\x01\tc\x7F", 7)},
        ClipCase{"DoubleClickWord", kCrLfText, Charset::Utf8,
                 [](ViewDriver& d) { d.doubleClick(d.pointOf("beta") + QPoint(3, 0)); }, QStringLiteral("beta")},
        ClipCase{"DoubleClickChineseWord", "ab \xE4\xB8\xAD\xE6\x96\x87 cd", Charset::Utf8,
                 [](ViewDriver& d) { d.doubleClick(d.pointOf("\xE4\xB8\xAD") + QPoint(3, 0)); },
                 QStringLiteral("中文")},
        ClipCase{"TripleClickLine", kCrLfText, Charset::Utf8,
                 [](ViewDriver& d) { d.tripleClick(d.pointOf("line") + QPoint(3, 0)); },
                 QStringLiteral("second line here")},
        ClipCase{"TripleClickWrappedLine", kWrapped, Charset::Utf8,
                 [](ViewDriver& d) { d.tripleClick(d.pointOf("w200 ") + QPoint(3, 0)); },
                 QString::fromStdString(Words(400))},
        ClipCase{"ShiftClickAcrossLines", kCrLfText, Charset::Utf8,
                 [](ViewDriver& d) {
                     // The plain click sets the anchor before "beta" and the Shift click moves
                     // only the caret, to the left edge of "here", so "here" is not part of the
                     // copy.
                     d.click(d.pointOf("beta"));
                     d.click(d.pointOf("here"), Qt::ShiftModifier);
                 },
                 QStringLiteral("beta gamma\r\nsecond line ")},
        ClipCase{"DragAcrossWrappedLines", kWrapped, Charset::Utf8,
                 [](ViewDriver& d) {
                     // pointOf may scroll, so the start is taken first and "w60 " has to be on the
                     // same screen; if finding it scrolled the view, the drag would start on other
                     // text.
                     const QPoint from = d.pointOf("w3 ");
                     d.drag(from, d.pointOf("w60 "));
                 },
                 WrappedPart("w3 ", "w60 ")},
        ClipCase{"ShiftCtrlDownTakesTheLineBreak", kCrLfText, Charset::Utf8,
                 [](ViewDriver& d) {
                     // Leaves the caret at the start of the second line. The next step selects to
                     // the start of the empty third line and so takes the CR LF in between.
                     d.key(Qt::Key_Down, Qt::ControlModifier);
                     d.key(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
                 },
                 QStringLiteral("second line here\r\n")},
        ClipCase{"ShiftCtrlUpFromTheEnd", kCrLfText, Charset::Utf8,
                 [](ViewDriver& d) {
                     // From the end the first Ctrl+Up goes to the start of "last" and the second
                     // to the start of "fifth", which shows that a lone CR ends a line.
                     d.key(Qt::Key_End, Qt::ControlModifier);
                     d.key(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
                     d.key(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
                 },
                 QStringLiteral("fifth\rlast")},
        ClipCase{"ShiftArrowsStepOverCrLf", kCrLfText, Charset::Utf8,
                 [](ViewDriver& d) {
                     // End and Left put the caret before the last "a" of gamma. The first
                     // Shift+Right takes that "a", the second takes CR and LF in one step, and
                     // Shift+Down goes from the start of the second line to the start of the
                     // third.
                     d.key(Qt::Key_End);
                     d.key(Qt::Key_Left);
                     d.key(Qt::Key_Right, Qt::ShiftModifier);
                     d.key(Qt::Key_Right, Qt::ShiftModifier);
                     d.key(Qt::Key_Down, Qt::ShiftModifier);
                 },
                 QStringLiteral("a\r\nsecond line here\r\n")},
        ClipCase{"ShiftCtrlHomeFromTheEnd", "\xE4\xB8\xAD\r\nx", Charset::Utf8,
                 [](ViewDriver& d) {
                     d.key(Qt::Key_End, Qt::ControlModifier);
                     d.key(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
                 },
                 QStringLiteral("中\r\nx")},
        ClipCase{"ShiftRightOverAFourByteCharacter", "\xF0\x9F\x98\x80z", Charset::Utf8,
                 [](ViewDriver& d) { d.key(Qt::Key_Right, Qt::ShiftModifier); }, QStringLiteral("\U0001F600")},
        ClipCase{"NothingSelectedCopiesNothing", kCrLfText, Charset::Utf8, [](ViewDriver&) {}, QString()}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(ResponseView, AByteOrderMarkPastTheStartIsACharacterOfItsRow)
{
    // Text joined from several files keeps their marks: U+FEFF (no width) inside a row and at a row's start; only
    // the one at the very start is no text.
    const std::string mark = "\xEF\xBB\xBF";
    // The marks are joined on with + because in one literal the escape \xBF followed by "ab" would
    // be read as a single longer hex escape.
    ViewDriver with(mark + "ab cd" + mark + "ef gh\r\n" + mark + "x", Charset::Utf8);
    ViewDriver without("ab cdef gh\r\nx", Charset::Utf8);
    EXPECT_EQ(with.pointOf("gh"), without.pointOf("gh")) << "the caret stands where the character is drawn";
    with.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(with.copied(), QString::fromUtf8("ab cd\uFEFFef gh\r\n\uFEFFx"));
}

TEST(ResponseView, MouseWheelAndPageKeysScroll)
{
    std::string body;
    for (int i = 0; i < 500; ++i) {
        body += "line " + std::to_string(i) + "\r\n";
    }
    ViewDriver d(body, Charset::Utf8);
    QScrollBar* const bar = d.view.verticalScrollBar();
    // 500 lines that end in a break, and the empty row after the last one, make 501. The maximum
    // alone is smaller, since the last screen starts a page before the end.
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 501) << "rows, less the last screen";
    // An angle delta of -120 is one notch of a wheel turned towards the user, which scrolls down.
    // The bar counts rows, so its value then equals the number of lines Qt scrolls for a notch.
    QWheelEvent wheel(QPointF(50, 50), d.view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d.view.viewport(), &wheel);
    EXPECT_EQ(bar->value(), QApplication::wheelScrollLines());
    d.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(bar->value(), 450);
    d.key(Qt::Key_PageUp);
    d.key(Qt::Key_Home);
    d.key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(d.copied().startsWith(QStringLiteral("line 4")));
}

TEST(ResponseView, ShowsTheFirstRowsAtOnceAndCountsTheRestBetweenEvents)
{
    std::string body;
    while (body.size() < (size_t(12) << 20)) {
        body += "a line of the body\n";
    }
    ResponseView view;
    view.resize(400, 300);
    view.show();
    std::vector<uint64_t> progress;
    // Connected before setBody, so that no progress signal sent from inside that call is missed.
    QObject::connect(&view, &ResponseView::indexProgress,
                     [&progress](uint64_t indexed, uint64_t, bool) { progress.push_back(indexed); });
    view.setBody(std::make_shared<const std::string>(body), Charset::Utf8);
    // Fails if setBody indexes the whole 12 MB before it returns. The maximum read next shows that
    // the rows found so far can already be scrolled.
    EXPECT_FALSE(view.indexComplete());
    const int firstMaximum = view.verticalScrollBar()->maximum();
    EXPECT_GT(firstMaximum, 100);
    while (!view.indexComplete()) {
        // The rest of the index is built from the event loop, so without these calls the loop
        // would not end.
        QApplication::processEvents();
    }
    // A line is 19 bytes with its LF. The body stops at 662259 lines, the first count to reach 12
    // MB, and the empty row after the last break makes 662260.
    EXPECT_EQ(view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep(), int(body.size() / 19) + 1);
    EXPECT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.back(), body.size());
    view.selectAll();
    EXPECT_EQ(view.selectedUtf8(), QByteArray::fromStdString(body));
}

TEST(ResponseView, ContextMenuOffersCopyAndSelectAllInChinese)
{
    ViewDriver d(kCrLfText, Charset::Utf8);
    QStringList texts;
    // Queued before the event is sent, because the menu runs its own event loop inside sendEvent
    // and the timer has to fire there. For the same reason `texts` is filled by the time it is
    // compared, and capturing it by reference works.
    QTimer::singleShot(0, [&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                texts << action->text();
            }
        }
        // The last action is the one that selects everything, so the Ctrl+C after the menu has
        // closed has to copy the whole body.
        menu->actions().last()->trigger();
        // Ends the menu's event loop; without it sendEvent would not return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), d.view.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(d.view.viewport(), &event);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("复制(&C)"), QStringLiteral("全选(&A)")}));
    EXPECT_EQ(d.copied(), QString::fromStdString(kCrLfText));
}

TEST(ResponseView, SelectionKeepsItsColoursWithoutTheFocus)
{
    ViewDriver d(std::string(200, 'x'), Charset::Utf8);
    QLineEdit other;
    other.show();
    d.key(Qt::Key_A, Qt::ControlModifier);
    other.setFocus();
    other.activateWindow();
    QApplication::processEvents();
    const QImage picture = d.view.viewport()->grab().toImage();
    // Taken from the Active group although another window now has the focus: the selection has to
    // be painted in that colour, not in the one for inactive windows.
    const QColor highlight = d.view.palette().color(QPalette::Active, QPalette::Highlight);
    const QRect rect = d.view.cursorRect(0);
    // Two pixels in and one down lies above the small letter x, so the pixel shows the background
    // of the selected row and not the glyph.
    EXPECT_EQ(picture.pixelColor(rect.left() + 2, rect.top() + 1), highlight);
}

TEST(ResponseView, ScreenReadersReadBoundedRangesOfTheText)
{
    const std::string body = "\xE4\xB8\xAD\xE6\x96\x87 first\r\nsecond\r\n" + std::string(size_t(1) << 20, 'x');
    ViewDriver d(body, Charset::Utf8);
    QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(&d.view);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* const text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // The two Chinese characters take 6 bytes but 2 units and the rest is ASCII, so there are 4
    // fewer units than bytes.
    EXPECT_EQ(text->characterCount(), int(body.size()) - 4);
    EXPECT_EQ(text->text(0, 8), QStringLiteral("中文 first"));
    // Asks for over a million units and gets 65536, so one request cannot make the view decode the
    // whole body.
    EXPECT_EQ(text->text(0, int(body.size())).size(), 65536);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(11, QAccessible::LineBoundary, &start, &end), QStringLiteral("second"));
    // The first line is 8 units and its CR LF takes 8 and 9, so "second" is units 10 to 15 and its
    // exclusive end is 16.
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 16);
    EXPECT_EQ(text->selectionCount(), 0);
    d.key(Qt::Key_Down, Qt::ControlModifier);
    d.key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(text->cursorPosition(), 16);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 16);
    // Here the reader sets the selection and the view's own Ctrl+C has to pick it up. The first 0
    // is the index of the selection, the other two numbers are its range.
    text->setSelection(0, 0, 2);
    EXPECT_EQ(d.copied(), QStringLiteral("中文"));
}

TEST(ResponseView, PrimarySelectionDecodesOnlyWhenAskedAndKeepsNoOldBody)
{
    auto source = std::make_shared<const LineIndex>(std::make_shared<const std::string>("\xD6\xD0\xCE\xC4\r\nabc"),
                                                    Charset::Gb18030, &CountCharsetUnits);
    // The range is in bytes of the body: 4 for the two characters, 2 for CR LF and 1 for "a" make
    // 7.
    LazySourceTextMimeData data(source, 0, 7);
    EXPECT_TRUE(data.hasText());
    EXPECT_EQ(data.text(), QStringLiteral("中文\r\na"));
    // The clipboard format asks for UTF-8, so the GB18030 bytes must be converted and not handed
    // over as they are.
    EXPECT_EQ(data.data(QStringLiteral("text/plain;charset=utf-8")), QByteArray("中文\r\na"));
    // Drops the last owner of the index. The clipboard data must not keep it alive, so from here
    // on it has no text to give.
    source.reset();
    EXPECT_EQ(data.text(), QString());
}

TEST(ResponseView, AHugeLineIsLaidOutInPiecesOnly)
{
    // 20 MB without a break, and 1 MB of combining marks around right-to-left letters.
    for (const std::string& body : {std::string(size_t(20) << 20, 'x'), [] {
                                        std::string text;
                                        while (text.size() < (size_t(1) << 20)) {
                                            text += "\xD7\x90\xCC\x81\xCC\x81\xCC\x81\xD8\xB9\xCC\x82";
                                        }
                                        return text;
                                    }()}) {
        ViewDriver d(body, Charset::Utf8);
        QApplication::processEvents();
        // The middle, the end and the start are shown in turn. The limit checked below is 40 * 64
        // * 1024 = 2621440 characters, an eighth of the 20 MB body, so laying that line out whole
        // would exceed it.
        d.view.scrollToByte(body.size() / 2);
        d.view.viewport()->repaint();
        d.key(Qt::Key_End, Qt::ControlModifier);
        d.view.viewport()->repaint();
        d.key(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
        // Three screens of rows at most, each no longer than a row's cap.
        EXPECT_LE(d.view.laidOutChars(), uint64_t(40) * 64 * 1024);
        // The selection covers the whole line although only a few rows were laid out, so its size
        // has to come from the body and not from the layout.
        EXPECT_EQ(d.view.selectedUtf8().size(), qsizetype(body.size()));
    }
}

} // namespace
