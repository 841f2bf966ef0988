#include "app/AreaHandlers.h"
#include "app/RequestArea.h"
#include "platform/AnsiQString.h"
#include "ui/NamedWidgets.h"
#include "util/AnsiCodePage.h"
#include "util/CurlCommand.h"
#include "util/PollinatorError.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>

namespace {

// Empty while the clipboard holds no text, also when no program owns it.
QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

void RequestArea::createCurlMenuItems()
{
    mniReqHeaderImportCurl = named(pmLvwHeaders->addAction(QStringLiteral("从cURL命令导入")), "mniReqHeaderImportCurl");
    mniReqHeaderCopyAsCurl = named(pmLvwHeaders->addAction(QStringLiteral("复制为cURL命令")), "mniReqHeaderCopyAsCurl");
    mniReqHeaderCopyAsCurlWithProxyPwd = named(pmLvwHeaders->addAction(QStringLiteral("复制为cURL命令(含代理密码)")),
                                               "mniReqHeaderCopyAsCurlWithProxyPwd");

    ConnectAreaHandler(this, mniReqHeaderImportCurl, &QAction::triggered, &RequestArea::mniReqHeaderImportCurlClick);
    // The key works anywhere in the window (TFrmMain's own action); the menu shows it. Only the window's action
    // listens for it, so that the two never compete for one key.
    mniReqHeaderCopyAsCurl->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    mniReqHeaderCopyAsCurl->setShortcutContext(Qt::WidgetShortcut);
    connect(mniReqHeaderCopyAsCurl, &QAction::triggered, this, [this] { emit curlExportAsked(false); });
    connect(mniReqHeaderCopyAsCurlWithProxyPwd, &QAction::triggered, this, [this] { emit curlExportAsked(true); });
}

bool RequestArea::pasteCurlCommand()
{
    // The whole clipboard text, line continuations included: the one-line box would keep only a part of it.
    const QString text = clipboardText();
    if (!LooksLikeCurlCommand(QStringToAnsi(text))) {
        return false;
    }
    emit curlCommandGiven(text);
    return true;
}

void RequestArea::mniReqHeaderImportCurlClick()
{
    const QString text = clipboardText();
    if (text.trimmed().isEmpty()) {
        throw PollinatorError(Utf8ToAnsi(u8"剪贴板中没有文本, 请先复制一条cURL命令"));
    }
    emit curlCommandGiven(text);
}
