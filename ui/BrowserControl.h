#pragma once

#include "util/Charset.h"

#include <QByteArray>
#include <QUrl>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

// A live page's navigation in plain Qt types: the browser makes its own request of it.
struct LiveNavigation
{
    QUrl url;
    bool post = false;
    QByteArray body;
    // In the order given; the browser sends each name once.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // The main frame's Accept header (empty: the browser's own), which the browser would override if it went with
    // the other headers.
    QByteArray accept;
};

// The window's browser control as the window sees it. The control itself lives in the browser plugin, which the
// program loads on its first page (BrowserPluginLoader.h): nothing here needs the browser engine.
class BrowserControl : public QWidget
{
    Q_OBJECT

public:
    // How far the document the control was last asked for has come.
    enum ReadyState {
        Uninitialized = 0, // nothing asked for yet
        Loading = 1,
        Loaded = 2, // the new document has replaced the old one
        Interactive = 3, // parsed: its DOMContentLoaded has fired
        Complete = 4, // loaded with everything it holds, or failed
    };

    using QWidget::QWidget;

    virtual void Navigate(const QUrl& url) = 0;
    // A live page: past the cache (the profile keeps none) and leaving no history entry behind.
    virtual void Navigate2(const LiveNavigation& navigation) = 0;
    // Renders `html`, bytes in `charset`, as a page of its own that reaches nothing outside itself; with page
    // resources on and `source` an http or https address, its images, style sheets, scripts and fonts load from
    // where `source` names (the page's origin stays its own).
    virtual void LoadFromMemory(const std::string& html, Charset charset = Charset::Gb18030,
                                const QUrl& source = QUrl())
        = 0;
    // Whether offline pages loaded from now on load their resources; off at first.
    virtual void SetPageResources(bool on) = 0;
    virtual bool PageResources() const = 0;
    virtual void Stop() = 0;
    virtual int readyState() const = 0;
    // The address of the document shown; an offline page is the empty page the held text was written into.
    virtual QString LocationURL() const = 0;

    // Chromium's developer tools for the page shown, in a window of their own (made on first use, owned by this
    // control's window); InspectElement opens them at the element under the last context menu.
    virtual QWidget* ShowDevTools() = 0;
    virtual void InspectElement() = 0;
    // The tools' window once made; none before.
    virtual QWidget* devToolsWindow() const = 0;

    // The control's cookie store. Texts are ANSI byte text; see WebBrowserCookies.h.
    virtual void SetCookie(const std::string& url, const std::string& piece) = 0;
    virtual void DeleteAllCookies() = 0;

Q_SIGNALS:
    void readyStateChanged(int state);
    // A document of the control has completed: the page, each of its frames, pages the user opens from it.
    void DocumentComplete();
    // The developer tools window has just been made: its place can be restored before it shows.
    void devToolsCreated(QWidget* window);
};
