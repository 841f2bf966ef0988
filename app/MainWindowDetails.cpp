#include "app/MainStatusBar.h"
#include "app/untFrmMain.h"
#include "forms/untFrmExchangeDetails.h"
#include "platform/AnsiQString.h"
#include "platform/ExchangeDetails.h"
#include "ui/BrowserCertificates.h"
#include "ui/CentreOnWindow.h"
#include "ui/HandlerGuard.h"
#include "ui/MessageSeam.h"
#include "ui/NamedWidgets.h"
#include "util/TransferPhases.h"
#include "util/UTF8Unit.h"

#include <QMenu>
#include <QMenuBar>
#include <QStringList>

namespace {

QAction* checkItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = named(menu->addAction(caption), name);
    item->setCheckable(true);
    return item;
}

} // namespace

// The tools menu stays off the menu bar; its new items are reached from the status bar's pop-up menu, where the
// results of a send show.
void TFrmMain::createDetailsMenu()
{
    mniTools->addSeparator();
    mniExchangeDetails = named(mniTools->addAction(QStringLiteral("交换详情")), "mniExchangeDetails");
    mniNoFollowRedirects = checkItem(mniTools, "mniNoFollowRedirects", QStringLiteral("不跟随重定向"));
    // Never saved: every start verifies certificates again.
    mniIgnoreCertErrors = checkItem(mniTools, "mniIgnoreCertErrors", QStringLiteral("忽略证书错误"));
    mniHttp2PriorKnowledge
        = checkItem(mniTools, "mniHttp2PriorKnowledge", QStringLiteral("HTTP/2 直接连接 http 网址(h2c)"));

    pmStatusBar = named(new QMenu(this), "pmStatusBar");
    pmStatusBar->addActions({mniExchangeDetails, mniNoFollowRedirects, mniIgnoreCertErrors, mniHttp2PriorKnowledge});
    m_statusBar->setContextMenuPolicy(Qt::CustomContextMenu);

    ConnectGuarded(this, mniExchangeDetails, &QAction::triggered, &TFrmMain::mniExchangeDetailsClick);
    ConnectGuarded(this, mniNoFollowRedirects, &QAction::triggered, &TFrmMain::mniNoFollowRedirectsClick);
    ConnectGuarded(this, mniHttp2PriorKnowledge, &QAction::triggered, &TFrmMain::mniHttp2PriorKnowledgeClick);
    ConnectGuarded(this, mniIgnoreCertErrors, &QAction::toggled, &TFrmMain::mniIgnoreCertErrorsClick);
    ConnectGuarded(this, m_statusBar, &StatusBarPanels::panelDoubleClicked, &TFrmMain::StatusBar1PanelDoubleClick);
    ConnectGuarded(this, m_statusBar, &QWidget::customContextMenuRequested, &TFrmMain::StatusBar1ContextMenu);
    // The switch lives in the process: a new window starts with it off, as the menu item shows.
    SetBrowserIgnoresCertificateErrors(false);
}

void TFrmMain::mniExchangeDetailsClick()
{
    if (!m_detailsWindow) {
        m_detailsWindow = new TFrmExchangeDetails(this);
        m_detailsWindow->showDetails(m_lastDetails ? *m_lastDetails : ExchangeDetails());
        CentreOnWindow(m_detailsWindow, this);
    }
    m_detailsWindow->show();
    m_detailsWindow->raise();
    m_detailsWindow->activateWindow();
}

void TFrmMain::mniIgnoreCertErrorsClick(bool ignore)
{
    SetBrowserIgnoresCertificateErrors(ignore);
    m_statusBar->showCertificateErrorsIgnored(ignore);
}

void TFrmMain::StatusBar1PanelDoubleClick(int panel)
{
    if (panel == kStatusPanel) {
        mniExchangeDetailsClick();
    }
}

void TFrmMain::StatusBar1ContextMenu(const QPoint& at)
{
    pmStatusBar->popup(m_statusBar->mapToGlobal(at));
}

void TFrmMain::recordDetails(const ExchangeDetails& details)
{
    m_lastDetails = std::make_unique<ExchangeDetails>(details);
    const bool received = !details.hops.empty() && !details.hops.back().statusLine.empty();
    m_statusBar->setToolTip(kStatusPanel, received ? AnsiToQString(TransferTimingSummary(details.times)) : QString());
    m_statusBar->setToolTip(kSizePanel,
                            received ? QStringLiteral("传输大小: ")
                                    + AnsiToQString(FormatByteSize(details.transferSize)).trimmed()
                                     : QString());
    if (m_detailsWindow) {
        m_detailsWindow->showDetails(details);
    }
}

void TFrmMain::tellNotes(const ExchangeDetails& details)
{
    if (details.notes.empty()) {
        return;
    }
    QStringList lines;
    for (const std::string& note : details.notes) {
        lines << AnsiToQString(note);
    }
    Messages().showMessage(this, lines.join(QStringLiteral("\r\n")));
}
