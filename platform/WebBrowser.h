#pragma once

#include <QWidget>

class QWebEngineProfile;
class QWebEngineView;

// The window's browser control: a web engine view on a profile of its own, so that its cookies and
// proxy never mix with those of any other browser on the system.
class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    QWebEngineView* view() const { return m_view; }
    QWebEngineProfile* profile() const { return m_profile; }

private:
    QWebEngineProfile* m_profile;
    QWebEngineView* m_view;
};
