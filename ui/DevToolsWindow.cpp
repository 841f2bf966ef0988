#include "ui/DevToolsWindow.h"

#include "platform/IniFile.h"
#include "ui/SettingsKeys.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 600;

// The frontend is built into the engine under devtools:; whatever else it asks for (a remote frontend, a source
// map, a web font) is not fetched.
class DevToolsRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String("devtools") && scheme != QLatin1String("data") && scheme != QLatin1String("blob")) {
            info.block(true);
        }
    }
};

} // namespace

DevToolsWindow::DevToolsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("开发者工具"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(kDefaultWidth, kDefaultHeight);
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setUrlRequestInterceptor(new DevToolsRequestFilter(m_profile));
    m_toolsPage = new QWebEnginePage(m_profile, nullptr);
    m_view = new QWebEngineView(m_toolsPage, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

DevToolsWindow::~DevToolsWindow()
{
    // The tools page must go before its profile, and let go of the inspected page first.
    if (m_inspected) {
        m_inspected->setDevToolsPage(nullptr);
    }
    delete m_view;
    delete m_toolsPage;
}

void DevToolsWindow::inspect(QWebEnginePage* page)
{
    if (m_inspected != page) {
        if (m_inspected) {
            m_inspected->setDevToolsPage(nullptr);
        }
        m_inspected = page;
        page->setDevToolsPage(m_toolsPage);
        connect(page, &QObject::destroyed, this, [this, page] {
            if (m_inspected == page) {
                m_inspected = nullptr;
            }
        });
    }
    show();
    raise();
    activateWindow();
}

void DevToolsWindow::restoreGeometryFrom(const IniFile& ini)
{
    if (const std::optional<QRect> geometry = ParseWindowGeometry(ReadSetting(ini, SettingsKeys::DevToolsGeometry))) {
        setGeometry(*geometry);
    }
}

void DevToolsWindow::saveGeometryTo(IniFile& ini) const
{
    WriteSetting(ini, SettingsKeys::DevToolsGeometry, WindowGeometryText(geometry()));
}
