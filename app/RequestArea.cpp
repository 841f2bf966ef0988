#include "app/RequestArea.h"

#include "app/AreaHandlers.h"
#include "app/MainWindowControls.h"
#include "platform/AnsiQString.h"
#include "ui/AnchorLayout.h"
#include "ui/ClearAndPaste.h"
#include "ui/HeaderTable.h"
#include "util/CookieTextUnit.h"
#include "util/CurlCommand.h"
#include "util/HopCookies.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kTopPanelHeight = 200;
const QSize kTopPanelDesignSize(900, kTopPanelHeight);

// Return and the keypad's Enter both.
bool isEnterKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    return named(menu->addAction(caption), name);
}

AnchorLayout* anchorsOf(QWidget* panel)
{
    return static_cast<AnchorLayout*>(panel->layout());
}

} // namespace

RequestArea::RequestArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlTop"));
    setMinimumHeight(30);
    auto* anchors = new AnchorLayout(this, kTopPanelDesignSize);
    using A = AnchorLayout;

    lblUrl = autoSizedLabel(this, "lblUrl", QStringLiteral("网址"), QPoint(2, 12));
    anchors->addWidget(lblUrl, lblUrl->geometry(), A::Left | A::Top);

    edtUrl = MainWindowEditBox(this, "edtUrl", QStringLiteral("双击粘贴,按回车发送请求"));
    anchors->addWidget(edtUrl, QRect(32, 8, 586, 27), A::Left | A::Top | A::Right);

    Label1 = autoSizedLabel(this, "Label1", QStringLiteral("数据"), QPoint(2, 43));
    anchors->addWidget(Label1, Label1->geometry(), A::Left | A::Top);

    edtData = MainWindowEditBox(this, "edtData", QStringLiteral("Post Data,要发送的数据，双击粘贴/清空"));
    anchors->addWidget(edtData, QRect(32, 40, 586, 27), A::Left | A::Top | A::Right);

    lblHeaders = autoSizedLabel(this, "lblHeaders", QStringLiteral("请\n求\n头"), QPoint(9, 100));
    anchors->addWidget(lblHeaders, lblHeaders->geometry(), A::Left | A::Top);

    lvwHeaders = named(new HeaderTable(this), "lvwHeaders");
    lvwHeaders->setContextMenuPolicy(Qt::CustomContextMenu);
    anchors->addWidget(lvwHeaders, QRect(32, 64, 586, 132), A::Left | A::Top | A::Right | A::Bottom);

    createHeaderMenu();
    edtUrl->installEventFilter(this);
    edtData->installEventFilter(this);
    lvwHeaders->viewport()->installEventFilter(this);
    lvwHeaders->installEventFilter(this);
}

void RequestArea::placeActionBar(QWidget* bar)
{
    bar->setParent(this);
    anchorsOf(this)->addWidget(bar, QRect(621, 0, 265, 201), AnchorLayout::Top | AnchorLayout::Right);
}

void RequestArea::createHeaderMenu()
{
    pmLvwHeaders = named(new QMenu(QString(), this), "pmLvwHeaders");
    mniAddReqHeader = menuItem(pmLvwHeaders, "mniAddReqHeader", QStringLiteral("添加"));
    mniEditReqHeader = menuItem(pmLvwHeaders, "mniEditReqHeader", QStringLiteral("编辑"));
    mniDelReqHeader = menuItem(pmLvwHeaders, "mniDelReqHeader", QStringLiteral("删除"));
    mniDelReqHeaderClear = menuItem(pmLvwHeaders, "mniDelReqHeaderClear", QStringLiteral("清空"));
    mniReqHeaderImportFromClipbrd
        = menuItem(pmLvwHeaders, "mniReqHeaderImportFromClipbrd", QStringLiteral("从剪贴板导入"));

    ConnectAreaHandler(this, mniAddReqHeader, &QAction::triggered, &RequestArea::mniAddReqHeaderClick);
    ConnectAreaHandler(this, mniEditReqHeader, &QAction::triggered, &RequestArea::mniEditReqHeaderClick);
    ConnectAreaHandler(this, mniDelReqHeader, &QAction::triggered, &RequestArea::mniDelReqHeaderClick);
    ConnectAreaHandler(this, mniDelReqHeaderClear, &QAction::triggered, &RequestArea::mniDelReqHeaderClearClick);
    ConnectAreaHandler(this, mniReqHeaderImportFromClipbrd, &QAction::triggered,
                       &RequestArea::mniReqHeaderImportFromClipbrdClick);
    createCurlMenuItems();
    connect(lvwHeaders, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& place) { pmLvwHeaders->popup(lvwHeaders->viewport()->mapToGlobal(place)); });
}

QString RequestArea::urlText() const
{
    return edtUrl->text();
}

void RequestArea::setUrlText(const QString& url)
{
    edtUrl->setText(url);
}

QString RequestArea::postDataText() const
{
    return edtData->text();
}

void RequestArea::setPostDataText(const QString& data)
{
    edtData->setText(data);
}

HeaderRows RequestArea::headerRows() const
{
    return lvwHeaders->rows();
}

void RequestArea::appendHeaderRows(const HeaderRows& rows)
{
    for (const HeaderRow& row : rows) {
        lvwHeaders->append(row.first, row.second);
    }
}

bool RequestArea::hasHeader(const std::string& name) const
{
    return lvwHeaders->FindHeader(name) >= 0;
}

std::optional<std::string> RequestArea::headerValue(const std::string& name) const
{
    const int row = lvwHeaders->FindHeader(name);
    if (row < 0) {
        return std::nullopt;
    }
    return lvwHeaders->value(row);
}

void RequestArea::deleteHeader(const std::string& name)
{
    lvwHeaders->DeleteHeader(name);
}

void RequestArea::mergeHopCookies(const std::vector<std::string>& hopHeaderBlocks)
{
    const int row = lvwHeaders->FindHeader("cookie");
    if (row < 0) {
        return;
    }
    lvwHeaders->setValue(row, MergeHopCookies(hopHeaderBlocks, lvwHeaders->value(row)));
}

void RequestArea::replaceHeaderRows(const HeaderRows& rows)
{
    lvwHeaders->clear();
    appendHeaderRows(rows);
}

void RequestArea::mergeHeaderRows(const HeaderRows& rows)
{
    const int rowsBefore = lvwHeaders->rowCount();
    for (const auto& [name, value] : rows) {
        const int row = lvwHeaders->FindHeader(name);
        if (row >= 0 && row < rowsBefore) {
            lvwHeaders->setValue(row, value);
        } else {
            lvwHeaders->append(name, value);
        }
    }
}

bool RequestArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtUrl && event->type() == QEvent::ShortcutOverride && isEnterKey(static_cast<QKeyEvent*>(event))) {
        // The box's own key with any modifiers: it sends once, here, and no window shortcut takes it first.
        event->accept();
        return true;
    }
    if (watched == edtUrl && event->type() == QEvent::KeyPress) {
        bool pasted = false;
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            RunGuarded(window(), [this, &pasted] { pasted = pasteCurlCommand(); });
        }
        if (pasted) {
            return true;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded(window(), [this, key] { edtUrlKeyDown(key); });
        return false;
    }
    if (watched == lvwHeaders && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded(window(), [this, key] { lvwHeadersKeyDown(key); });
        return false;
    }
    // Only a left double-click pastes or edits: a right double-click must not empty a box.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == edtUrl) {
            RunGuarded(window(), [this] { edtUrlDblClick(); });
            return true;
        }
        if (watched == edtData) {
            RunGuarded(window(), [this] { edtDataDblClick(); });
            return true;
        }
        if (watched == lvwHeaders->viewport()) {
            RunGuarded(window(), [this] { lvwHeadersDblClick(); });
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RequestArea::edtUrlKeyDown(int key)
{
    // Return and the keypad's Enter both, whatever modifiers are held.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return;
    }
    if (LooksLikeCurlCommand(QStringToAnsi(edtUrl->text()))) {
        emit curlCommandGiven(edtUrl->text());
    } else {
        emit sendAsked();
    }
}

void RequestArea::focusUrl()
{
    edtUrl->setFocus(Qt::ShortcutFocusReason);
    edtUrl->selectAll();
}

void RequestArea::edtUrlDblClick()
{
    if (!pasteCurlCommand()) {
        ClearAndPaste(edtUrl);
    }
}

void RequestArea::edtDataDblClick()
{
    ClearAndPaste(edtData);
}
