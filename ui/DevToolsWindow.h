#pragma once

#include "ui/WindowGeometryText.h"

#include <QString>
#include <QWidget>

class IniFile;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// Chromium's developer tools for one page, in a window of its own. The tools run on a profile of their own that
// reaches nothing but the tools' built-in frontend: the inspected page's requests stay the page's, and an offline
// page stays offline with the tools open.
class DevToolsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DevToolsWindow(QWidget* parent = nullptr);
    ~DevToolsWindow() override;

    // Shows the tools for `page` (replacing the page shown before) and brings the window to the front.
    void inspect(QWebEnginePage* page);
    QWebEnginePage* inspectedPage() const { return m_inspected; }
    QWebEnginePage* toolsPage() const { return m_toolsPage; }

    // The window's place as the settings file keeps it, and back; a missing or bad value leaves the default.
    void restoreGeometryFrom(const IniFile& ini);
    void saveGeometryTo(IniFile& ini) const;

private:
    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_toolsPage = nullptr;
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_inspected = nullptr;
};
