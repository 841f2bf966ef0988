#include "ui/WebBrowser.h"
#include "ui/WebBrowserCookies.h"

#include <QWebEngineHttpRequest>

// The control's side of the window's interface: plain values in, the engine's own types made here.

void WebBrowser::Navigate2(const LiveNavigation& navigation)
{
    QWebEngineHttpRequest request(navigation.url);
    if (navigation.post) {
        request.setMethod(QWebEngineHttpRequest::Post);
        request.setPostData(navigation.body);
    }
    for (const auto& [name, value] : navigation.headers) {
        request.setHeader(name, value);
    }
    Navigate2(request, navigation.accept);
}

void WebBrowser::SetCookie(const std::string& url, const std::string& piece)
{
    SetBrowserCookie(*profile(), url, piece);
}

void WebBrowser::DeleteAllCookies()
{
    DeleteAllBrowserCookies(*profile());
}
