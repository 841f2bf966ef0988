#pragma once

#include "ui/BrowserControl.h"
#include "util/HeadersText.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

// The navigation of a live page, built from the window's URL, method, post data and header rows.
struct LivePageRequest
{
    LiveNavigation navigation;
    // Names of rows the browser does not send: it drops some and fails the whole navigation without a word
    // for others, so they stay out of the request.
    std::vector<std::string> notSent;
    // Names given in more than one row: only the last of them goes out.
    std::vector<std::string> duplicates;
    // Pieces of the Cookie row the browser's cookie store cannot send as they stand.
    std::vector<std::string> cookiesNotSent;
};

// Rows with a name and a value are taken, as the send takes them. A row the engines would refuse (CR, LF or NUL,
// a name that is not acceptable) throws PollinatorError with the send's own message, and so does a URL the browser
// cannot open: nothing is to be navigated then. Post data goes out as the same GB18030 bytes the engines send.
LivePageRequest BuildLivePageRequest(const QString& url, bool post, const std::string& postData,
                                     const HeaderRows& rows);
