#include "platform/WebBrowser.h"

#include "platform/InternetSettings.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

WebBrowser::WebBrowser(QWidget* parent)
    : QWidget(parent)
    , m_profile(new QWebEngineProfile(this))
    , m_view(new QWebEngineView(this))
{
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    AnswerProxyAuthentication(*m_view->page());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

WebBrowser::~WebBrowser()
{
    // The page must go before its profile; child order alone would release the profile first.
    delete m_view;
}
