// RequestArea (app/RequestArea.cpp) is covered here (the URL and post data boxes) and in
// RequestAreaHeaderCommandsTest.cpp (the header table's commands).
#include "gui/ClipboardStates.h"
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"

#include <QClipboard>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// One key press and whether it should send a request. The name becomes the end of the test's name,
// so it must be unique and hold just letters, digits or underscores.
struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool sends;
};

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both need a row.
// Space and Tab are the counterexamples that must not send.
const KeyCase kKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier, true},
    {"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, true},
    {"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, true},
    {"AltReturn", Qt::Key_Return, Qt::AltModifier, true},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
    {"Space", Qt::Key_Space, Qt::NoModifier, false},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, false},
};

class UrlBoxKeys : public MainWindowTest, public testing::WithParamInterface<KeyCase>
{ };

TEST_P(UrlBoxKeys, EnterWithAnyModifiersSendsAndStillReachesTheBox)
{
    LoopbackServer server;
    // Content-Length matches the two bytes of "ok", so the response is complete once they have
    // arrived.
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    setUrl(server.url("/k"));
    QSignalSpy returnPressed(mainWindow().edtUrl(), &QLineEdit::returnPressed);

    // Nothing waits between the key and the checks below, so the whole exchange has to be over
    // when keyClick returns.
    QTest::keyClick(mainWindow().edtUrl(), GetParam().key, GetParam().modifiers);

    // An exact count, so a key that sent the request twice would fail as well.
    EXPECT_EQ(server.requests().size(), GetParam().sends ? 1u : 0u);
    EXPECT_EQ(shownHtml(), GetParam().sends ? "ok" : "");
    if (GetParam().sends) {
        EXPECT_EQ(returnPressed.count(), 1) << "the key is not consumed";
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, UrlBoxKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The box is given by its object name, which the test looks up in the window. The texts are UTF-8
// bytes and are converted before use.
struct PasteCase
{
    const char* name;
    const char* box;
    Clip clip;
    const char* clipText;
    const char* expected;
};

// Both boxes get plain text with Chinese in it and two clipboard states without text; an image
// without text is tried on the data box.
const PasteCase kPastes[] = {
    {"UrlText", "edtUrl", Clip::Text, "http://例子.cn/路径?q=1", "http://例子.cn/路径?q=1"},
    {"DataText", "edtData", Clip::Text, "a=1&b=中文", "a=1&b=中文"},
    {"UrlEmptyClipboard", "edtUrl", Clip::Nothing, "", ""},
    {"DataEmptyClipboard", "edtData", Clip::Nothing, "", ""},
    {"UrlClipboardWithoutOwner", "edtUrl", Clip::NoOwner, "", ""},
    {"DataClipboardWithoutOwner", "edtData", Clip::NoOwner, "", ""},
    {"DataImageOnly", "edtData", Clip::ImageOnly, "", ""},
};

class EditBoxDoubleClick : public MainWindowTest, public testing::WithParamInterface<PasteCase>
{ };

TEST_P(EditBoxDoubleClick, EmptiesTheBoxThenPastesTheClipboardText)
{
    PutOnClipboard(GetParam().clip, QString::fromUtf8(GetParam().clipText));
    auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(GetParam().box));
    ASSERT_NE(box, nullptr);
    // With text already there, a paste that added to it instead of replacing it would show.
    box->setText(QStringLiteral("old text that must go"));

    QTest::mouseDClick(box, Qt::LeftButton);

    EXPECT_EQ(box->text(), QString::fromUtf8(GetParam().expected));
    EXPECT_TRUE(messages.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, EditBoxDoubleClick, testing::ValuesIn(kPastes),
                         [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, RightDoubleClickLeavesTheEditBoxesAlone)
{
    // The clipboard holds a text different from the typed one, so a right double-click that pasted
    // would change the box.
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard"));
    for (QLineEdit* box : {mainWindow().edtUrl(), mainWindow().edtData()}) {
        box->setText(QStringLiteral("typed"));
        // The double-click alone: a right press would open the box's context menu.
        const QPointF place(box->rect().center());
        // The first button argument is the one that caused the event, the second the set held down
        // at that moment.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, place, box->mapToGlobal(place), Qt::RightButton,
                                Qt::RightButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the text can be checked at once.
        QApplication::sendEvent(box, &doubleClick);
        EXPECT_EQ(box->text(), QStringLiteral("typed")) << box->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, EditBoxesTakeTextsLongerThanQtsDefaultLimit)
{
    // A QLineEdit takes 32767 characters by default. At that limit the paste of 100000 would be
    // cut short and the sizes below would differ.
    const QString longText(100000, QLatin1Char('d'));
    QGuiApplication::clipboard()->setText(longText);
    for (QLineEdit* box : {mainWindow().edtUrl(), mainWindow().edtData()}) {
        // The text goes in by the paste on double-click, so this covers the path a user takes and
        // not just setText.
        QTest::mouseDClick(box, Qt::LeftButton);
        EXPECT_EQ(box->text().size(), longText.size()) << box->objectName().toStdString();
    }
}

} // namespace
