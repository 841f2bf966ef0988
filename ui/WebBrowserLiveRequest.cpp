/*
 * Sorts the header rows in one pass into those that go out, those only reported by name, and the
 * Accept value, which travels apart from the other headers; then it resolves the address and adds
 * the body. A refused row or an unusable URL throws, so the caller gets a whole result or none.
 * Rows come first, so with both wrong the row's error is the one raised.
 */
#include "ui/WebBrowserLiveRequest.h"

#include "platform/AnsiQString.h"
#include "platform/HttpRequestHeaders.h"
#include "ui/CookieRowPieces.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

#include <QUrl>
#include <algorithm>
#include <set>

namespace {

QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Names the browser will not put on the wire from a navigation's headers, with A to Z lowered.
bool browserWillNotSend(const std::string& name)
{
    // Entries must be lower case, since the lowered name is looked up; Proxy-Authorization is
    // caught by its prefix below.
    static const std::set<std::string> kRefused = {
        "host", "content-length", "transfer-encoding", "keep-alive", "trailer", "te", "upgrade", "cookie2", "referer"};
    const std::string lower = LowerAZ(name);
    return kRefused.count(lower) > 0 || lower.rfind("proxy-", 0) == 0
        || lower.find_first_of(" \t") != std::string::npos;
}

void noteOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
    }
}

} // namespace

LivePageRequest BuildLivePageRequest(const QString& url, bool post, const std::string& postData, const HeaderRows& rows)
{
    LivePageRequest live;
    HttpRequestHeaders check;
    bool hasContentType = false;
    std::vector<std::string> sent;
    bool cookieRowSeen = false;
    for (const auto& [name, value] : rows) {
        // The first Cookie row is the one handed to the cookie store, which then writes the request's Cookie header.
        if (!cookieRowSeen && LowerAZ(name) == "cookie") {
            cookieRowSeen = true;
            live.cookiesNotSent = CookiePiecesNotSentAsTheyStand(value);
        }
        // Noted before empty values are skipped, so a Content-Type row without a value also keeps
        // the default form type from being added.
        hasContentType = hasContentType || LowerAZ(name) == "content-type";
        if (name.empty() || value.empty()) {
            continue;
        }
        // Only its throw matters, as check is never read; it runs before the filter below, so a
        // refused row stops the build even when its name would not be sent.
        check.set(name, value);
        if (browserWillNotSend(name)) {
            noteOnce(live.notSent, name);
            continue;
        }
        const std::string lower = LowerAZ(name);
        // Names are compared in lower case but noted as the later row spells them: X-A followed by
        // x-a notes x-a.
        if (std::find(sent.begin(), sent.end(), lower) != sent.end()) {
            noteOnce(live.duplicates, name);
        }
        sent.push_back(lower);
        if (lower == "accept") {
            live.navigation.accept = toBytes(value);
        } else {
            live.navigation.headers.emplace_back(toBytes(name), toBytes(value));
        }
    }

    const QUrl target = QUrl::fromUserInput(url);
    if (!target.isValid() || target.isEmpty()) {
        throw PollinatorError(Utf8ToAnsi(u8"无法打开网址: ") + QStringToAnsi(url));
    }
    live.navigation.url = target;
    if (post) {
        live.navigation.post = true;
        live.navigation.body = toBytes(postData);
        // As the engines send typed post data: a form, unless a Content-Type row says otherwise.
        if (!hasContentType) {
            live.navigation.headers.emplace_back(QByteArrayLiteral("Content-Type"),
                                                 QByteArrayLiteral("application/x-www-form-urlencoded"));
        }
    }
    return live;
}
