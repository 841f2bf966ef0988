/*
 * Lets the user edit a header's name and value and writes them to the table only on confirmation.
 * The caption of btnEdit holds the mode: 添加 adds a row, anything else saves to the row given to
 * EditItem. Every change of the name box, typed or set by code, runs edtHeaderNameChange, which
 * rebuilds the suggested values for that name. For an existing row the original bytes are kept
 * beside the shown text, so that saving without a change alters nothing.
 */
#include "forms/untFrmHeader.h"

#include "platform/AnsiQString.h"
#include "platform/Resources.h"
#include "ui/AnchorLayout.h"
#include "ui/CentreOnWindow.h"
#include "ui/ClearAndPaste.h"
#include "ui/HandlerGuard.h"
#include "ui/HeaderTable.h"
#include "ui/MessageSeam.h"
#include "ui/PasteSafeTextBox.h"
#include "util/LocaleCompare.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Client area of the design size (519 by 347 with the frame).
constexpr int kDesignWidth = 503;
constexpr int kDesignHeight = 308;

// btnEditClick compares the button's text with this, so a caption that differs in any way selects
// editing.
const QString kAddCaption = QStringLiteral("添加");

// Folds the letters A-Z only. Works on characters, so the bytes of a Chinese character that
// happen to look like capitals stay as they are.
QString foldAZ(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            // Adds 32, the distance between the cases: Content-Type becomes content-type.
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return text;
}

// Suggestion lines are name=value; a line without "=" names nothing.
bool splitOption(const std::string& entry, std::string& name, std::string& value)
{
    // Only the first equals sign separates, so a value may hold more of them: Cookie=a=b gives the
    // name Cookie and the value a=b.
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    name = entry.substr(0, equals);
    value = entry.substr(equals + 1);
    return true;
}

} // namespace

// The table is held by reference and must outlive this window. Its window becomes the parent, yet
// the Window flag keeps this a top-level window.
TFrmHeader::TFrmHeader(HeaderTable& table)
    : QWidget(table.window(), Qt::Window)
    , m_table(table)
{
    setObjectName(QStringLiteral("FrmHeader"));
    // Closing deletes the object, so it must be created with new, and a pointer to it is no longer
    // valid once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("头部字段编辑"));
    // Before the controls: the labels take their size from the font.
    FormCreate();
    createControls();
    // Comes last because it needs the controls to exist; it also keeps their initial setup from
    // running the handlers.
    connectHandlers();
}

void TFrmHeader::createControls()
{
    auto* layout = new AnchorLayout(this, QSize(kDesignWidth, kDesignHeight));
    using A = AnchorLayout;

    lblHeaderName = new QLabel(QStringLiteral("头部字段名"), this);
    lblHeaderName->setObjectName(QStringLiteral("lblHeaderName"));
    layout->addWidget(lblHeaderName, QRect(QPoint(8, 10), lblHeaderName->sizeHint()), A::Left | A::Top);

    chkHeaderLowerCase = new QCheckBox(QStringLiteral("字段名小写"), this);
    chkHeaderLowerCase->setObjectName(QStringLiteral("chkHeaderLowerCase"));
    layout->addWidget(chkHeaderLowerCase, QRect(116, 8, 101, 17), A::Left | A::Top);

    edtHeaderName = new QLineEdit(this);
    edtHeaderName->setObjectName(QStringLiteral("edtHeaderName"));
    layout->addWidget(edtHeaderName, QRect(8, 32, 281, 27), A::Left | A::Top);

    cbbHeaderNames = new QComboBox(this);
    cbbHeaderNames->setObjectName(QStringLiteral("cbbHeaderNames"));
    for (const char* name : {"Accept", "Accept-Encoding", "Accept-Language", "Authority", "Authorization",
                             "Content-Length", "Content-Type", "Cookie", "Dnt", "Method", "Origin", "Path", "Referer",
                             "Scheme", "User-Agent", "X-Requested-With"}) {
        cbbHeaderNames->addItem(QString::fromLatin1(name));
    }
    // A combo box selects its first item by itself; -1 leaves it blank, as no name has been chosen
    // yet.
    cbbHeaderNames->setCurrentIndex(-1);
    layout->addWidget(cbbHeaderNames, QRect(296, 32, 201, 27), A::Left | A::Top);

    lblHeaderValue = new QLabel(QStringLiteral("头部字段值"), this);
    lblHeaderValue->setObjectName(QStringLiteral("lblHeaderValue"));
    layout->addWidget(lblHeaderValue, QRect(QPoint(8, 79), lblHeaderValue->sizeHint()), A::Left | A::Top);

    cbbHeaderOptions = new QComboBox(this);
    cbbHeaderOptions->setObjectName(QStringLiteral("cbbHeaderOptions"));
    cbbHeaderOptions->hide();
    layout->addWidget(cbbHeaderOptions, QRect(78, 72, 419, 27), A::Left | A::Top | A::Right);

    mmoHeaderValue = new PasteSafeTextBox(this);
    mmoHeaderValue->setObjectName(QStringLiteral("mmoHeaderValue"));
    mmoHeaderValue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the value.
    mmoHeaderValue->setTabChangesFocus(true);
    mmoHeaderValue->setToolTip(QStringLiteral("双击快速粘贴"));
    layout->addWidget(mmoHeaderValue, QRect(8, 104, 489, 121), A::Left | A::Top | A::Right | A::Bottom);

    btnEdit = new QPushButton(QStringLiteral("修改"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setAutoDefault(false);
    layout->addWidget(btnEdit, QRect(56, 245, 105, 41), A::Left | A::Bottom);

    btnCancle = new QPushButton(QStringLiteral("返回"), this);
    btnCancle->setObjectName(QStringLiteral("btnCancle"));
    btnCancle->setAutoDefault(false);
    layout->addWidget(btnCancle, QRect(296, 245, 105, 41), A::Right | A::Bottom);

    // Each call places its second control right after its first, so the calls have to follow the
    // chain from start to end.
    QWidget::setTabOrder(mmoHeaderValue, edtHeaderName);
    QWidget::setTabOrder(edtHeaderName, cbbHeaderNames);
    QWidget::setTabOrder(cbbHeaderNames, btnEdit);
    QWidget::setTabOrder(btnEdit, btnCancle);
    QWidget::setTabOrder(btnCancle, chkHeaderLowerCase);
    QWidget::setTabOrder(chkHeaderLowerCase, cbbHeaderOptions);

    resize(kDesignWidth, kDesignHeight);
    mmoHeaderValue->setFocus();
}

void TFrmHeader::connectHandlers()
{
    ConnectGuarded(this, btnEdit, &QPushButton::clicked, &TFrmHeader::btnEditClick);
    ConnectGuarded(this, btnCancle, &QPushButton::clicked, &TFrmHeader::btnCancleClick);
    // The activated signal comes only from the user, also when the same entry is picked again, so
    // setting the index in code does not overwrite the name.
    ConnectGuarded(this, cbbHeaderNames, qOverload<int>(&QComboBox::activated), &TFrmHeader::cbbHeaderNamesClick);
    ConnectGuarded(this, chkHeaderLowerCase, &QCheckBox::clicked, &TFrmHeader::chkHeaderLowerCaseClick);
    ConnectGuarded(this, edtHeaderName, &QLineEdit::textChanged, &TFrmHeader::edtHeaderNameChange);
    ConnectGuarded(this, cbbHeaderOptions, qOverload<int>(&QComboBox::activated), &TFrmHeader::cbbHeaderOptionsClick);
    // Key presses arrive at the text box but mouse events at its viewport, so eventFilter has to
    // watch both.
    mmoHeaderValue->installEventFilter(this);
    mmoHeaderValue->viewport()->installEventFilter(this);
}

void TFrmHeader::FormCreate()
{
    // Qt does not pass a parent's font on to a separate window, so it is copied here.
    setFont(parentWidget()->font());
    FHeaderOptions = SplitString(LoadResource("HeaderOptions", "TXT"), "");
    for (std::string& entry : FHeaderOptions) {
        // The lookups read these entries as code page text, so those found to be UTF-8 are
        // converted first. The test is made for each entry, which allows a mix.
        if (IsUTF8String(entry)) {
            entry = DecodeUTF8String(entry);
        }
    }
}

void TFrmHeader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        CentreOnWindow(this, parentWidget());
    }
}

bool TFrmHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mmoHeaderValue && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A header value is one line as typed; line breaks come only by pasting.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    if (watched == mmoHeaderValue->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // An event filter is not reached through ConnectGuarded, so the guard is applied here.
        // Returning true then keeps the box from selecting the word under the mouse.
        RunGuarded(this, [this] { mmoHeaderValueDblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Loads a row and puts the window in edit mode. The name box and name list are locked, but the
// lower case check box still works and can change the name, which is why confirmEdit writes the
// name too.
void TFrmHeader::EditItem(int row)
{
    FItem = m_table.handle(row);
    m_itemName.bytes = m_table.name(row);
    edtHeaderName->setText(AnsiToQString(m_itemName.bytes));
    // Read back from the box rather than kept from the conversion, since the box may alter the
    // text, and bytesFor compares with what the box returns.
    m_itemName.shown = edtHeaderName->text();
    m_itemValue.bytes = m_table.value(row);
    mmoHeaderValue->setPlainText(AnsiToQString(m_itemValue.bytes));
    m_itemValue.shown = mmoHeaderValue->toPlainText();
    setWindowTitle(QStringLiteral("头部字段编辑"));
    btnEdit->setText(QStringLiteral("修改"));
    edtHeaderName->setEnabled(false);
    cbbHeaderNames->hide();
}

void TFrmHeader::btnEditClick()
{
    if (btnEdit->text() == kAddCaption) {
        confirmAdd();
    } else {
        confirmEdit();
    }
}

void TFrmHeader::confirmEdit()
{
    // The main window stays usable while this editor is open: the row may be gone by now. The
    // window stays open then, so the typed value is not lost.
    if (!FItem.isValid()) {
        Messages().showMessage(
            this, QStringLiteral("字段 ") + AnsiToQString(m_itemName.bytes) + QStringLiteral(" 已不存在，修改未保存"));
        return;
    }
    // Asked of the handle now instead of remembered from EditItem, because the table can change
    // while this window is open.
    const int row = FItem.row();
    m_table.setName(row, m_itemName.bytesFor(edtHeaderName->text()));
    m_table.setValue(row, m_itemValue.bytesFor(mmoHeaderValue->toPlainText()));
    close();
}

std::string TFrmHeader::HeldText::bytesFor(const QString& text) const
{
    // The whole text is compared. A stored value with CR LF shows as LF alone: untouched, it is
    // saved with its CR LF, but one changed letter sends the entire shown text through
    // QStringToAnsi. Typing something and taking it back counts as unchanged.
    return text == shown ? bytes : QStringToAnsi(text);
}

void TFrmHeader::confirmAdd()
{
    // The window stays open so the name can still be filled in. An empty value is accepted.
    if (edtHeaderName->text().isEmpty()) {
        Messages().showMessage(this, QStringLiteral("字段名不能为空"));
        return;
    }
    m_table.AddHeader(QStringToAnsi(edtHeaderName->text()), QStringToAnsi(mmoHeaderValue->toPlainText()));
    close();
}

void TFrmHeader::btnCancleClick()
{
    close();
}

void TFrmHeader::cbbHeaderNamesClick(int index)
{
    // With the check box ticked the name is set twice, Cookie and then cookie, and the suggestions
    // are rebuilt each time; the result is the same because the lookup ignores case.
    edtHeaderName->setText(cbbHeaderNames->itemText(index));
    if (chkHeaderLowerCase->isChecked()) {
        edtHeaderName->setText(foldAZ(edtHeaderName->text()));
    }
}

void TFrmHeader::chkHeaderLowerCaseClick()
{
    // Acts once on the present name: unticking does not bring capitals back, and letters typed
    // later are not folded.
    if (chkHeaderLowerCase->isChecked()) {
        edtHeaderName->setText(foldAZ(edtHeaderName->text()));
    }
}

void TFrmHeader::edtHeaderNameChange()
{
    // Emptied before the lookup, so a name without suggestions does not keep those of the previous
    // one.
    cbbHeaderOptions->hide();
    cbbHeaderOptions->clear();
    const QString folded = foldAZ(edtHeaderName->text());
    // This test decides whether the box appears; fillOptionsFor decides by its own comparison
    // which values it holds.
    if (!hasOptionsFor(QStringToAnsi(folded))) {
        return;
    }
    fillOptionsFor(folded);
    // Adding the first item selected it; clearing that shows that no value has been taken over
    // yet.
    cbbHeaderOptions->setCurrentIndex(-1);
    cbbHeaderOptions->show();
}

// The same test as a sorted name=value list's name lookup: locale-aware, without regard to case.
bool TFrmHeader::hasOptionsFor(const std::string& foldedName) const
{
    std::string name;
    std::string value;
    for (const std::string& entry : FHeaderOptions) {
        if (splitOption(entry, name, value) && LocaleCompareText(name, foldedName) == 0) {
            return true;
        }
    }
    return false;
}

// The entries themselves match by their name with A-Z folded, exactly otherwise.
void TFrmHeader::fillOptionsFor(const QString& foldedName)
{
    std::string name;
    std::string value;
    for (const std::string& entry : FHeaderOptions) {
        // The caller has already folded its name, so only the entry's side is folded here. Entries
        // that share a name each add a line, in list order: ACCEPT finds both Accept=a and
        // Accept=b.
        if (splitOption(entry, name, value) && foldAZ(AnsiToQString(name)) == foldedName) {
            cbbHeaderOptions->addItem(AnsiToQString(value));
        }
    }
}

void TFrmHeader::cbbHeaderOptionsClick(int index)
{
    // Replaces the whole value. The text remembered by EditItem stays as it was, so confirmEdit
    // sees the choice as a change unless both texts are equal.
    mmoHeaderValue->setPlainText(cbbHeaderOptions->itemText(index));
}

void TFrmHeader::mmoHeaderValueDblClick()
{
    ClearAndPaste(mmoHeaderValue);
}
