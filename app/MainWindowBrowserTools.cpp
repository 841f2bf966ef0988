#include "app/ActionBar.h"
#include "app/MainStatusBar.h"
#include "app/ResponseArea.h"
#include "app/ResultTypes.h"
#include "app/untFrmMain.h"
#include "platform/IniFile.h"
#include "ui/CentreOnWindow.h"
#include "ui/HandlerGuard.h"
#include "ui/NamedWidgets.h"
#include "ui/SettingsKeys.h"
#include "ui/WebBrowserEngineSwitches.h"
#include "ui/WindowGeometryText.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace K = SettingsKeys;

// Both items sit in the main menu, where the user looks for them, above the help; its key is the window's (F12).
void TFrmMain::createBrowserToolsMenu()
{
    mniInspectElement = named(new QAction(QStringLiteral("检查元素"), mniMenu), "mniInspectElement");
    mniPageResources = named(new QAction(QStringLiteral("离线网页加载页面资源"), mniMenu), "mniPageResources");
    mniPageResources->setCheckable(true);
    mniMenu->insertActions(mniHelp, {mniInspectElement, mniPageResources});

    ConnectGuarded(this, mniInspectElement, &QAction::triggered, &TFrmMain::mniInspectElementClick);
    ConnectGuarded(this, mniPageResources, &QAction::triggered, &TFrmMain::mniPageResourcesClick);
    ConnectGuarded(this, m_response, &ResponseArea::devToolsCreated, &TFrmMain::devToolsCreated);
}

// A missing or bad value reads as off.
void TFrmMain::loadBrowserToolSettings()
{
    const bool on = ReadSwitchSetting(settingsFile(), K::PageResources);
    mniPageResources->setChecked(on);
    m_response->setPageResources(on);
}

// The tools inspect the page the browser shows; with the text box in front there is none to inspect.
void TFrmMain::mniInspectElementClick()
{
    if (!m_response->browserInFront()) {
        m_statusBar->setText(kProgressPanel, QStringLiteral("检查元素只用于离线网页和原始网页"));
        return;
    }
    m_response->showDevTools();
}

// Saved when chosen, as the other switches are. An offline page on screen is shown again, so that the choice shows
// at once.
void TFrmMain::mniPageResourcesClick(bool on)
{
    m_response->setPageResources(on);
    WriteSetting(settingsFile(), K::PageResources, on ? "true" : "false");
    const ResultType* type = m_actions->resultType();
    if (type && type->show == ResultShow::OfflinePage && m_response->browserInFront() && !FHtml->empty()) {
        showOfflinePage();
    }
}

// The place saved at the last close; without one, over the main window.
void TFrmMain::devToolsCreated(QWidget* tools)
{
    if (const std::optional<QRect> place = ParseWindowGeometry(ReadSetting(settingsFile(), K::DevToolsGeometry))) {
        tools->setGeometry(*place);
    } else {
        CentreOnWindow(tools, this);
    }
}

// Added after what the status panel holds (an offline page keeps its response's status beside them).
void TFrmMain::tellBrowserNotes(const QUrl& livePage)
{
    QStringList notes;
    if (BrowserSandboxDisabledForRoot() && !m_sandboxNoteShown) {
        m_sandboxNoteShown = true;
        notes << QString::fromUtf8(kBrowserSandboxOffNote);
    }
    if (const std::optional<QString> bypass
        = m_proxyBypassNote.noteFor(livePage, !FProxy.empty() && m_actions->usesProxy())) {
        notes << *bypass;
    }
    if (notes.isEmpty()) {
        return;
    }
    // The panel is narrow: its tooltip keeps the notes whole, after the timing it already gives.
    QStringList tipLines = notes;
    if (const QString tip = m_statusBar->toolTip(kStatusPanel); !tip.isEmpty()) {
        tipLines.prepend(tip);
    }
    m_statusBar->setToolTip(kStatusPanel, tipLines.join(QLatin1Char('\n')));
    const QString before = m_statusBar->text(kStatusPanel);
    if (!before.isEmpty()) {
        notes.prepend(before);
    }
    m_statusBar->setText(kStatusPanel, notes.join(QStringLiteral("  ")));
}
