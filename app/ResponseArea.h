#pragma once

#include "util/Charset.h"

#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class BrowserControl;
class QUrl;
class ResponseFindBar;
class ResponseView;
struct LivePageRequest;

// The main window's response area, pnlBot: the response view mmoHtml (with its note line and find bar under it) and
// the header box mmoRespHeaders side by side (splitter splBLR), and the browser control wb1, which lies behind the
// text box until a page view brings it to the front. The header text is ANSI byte text. The control comes from the
// browser plugin on the first page; a plain widget holds its place until then.
class ResponseArea : public QWidget
{
    Q_OBJECT

public:
    explicit ResponseArea(QWidget* parent = nullptr);

    // Empties both boxes.
    void clear();
    // The view holds the bytes and reads them in `charset`; the find bar searches them.
    void showText(std::shared_ptr<const std::string> text, Charset charset);
    // The hex dump of `body`; the find bar takes hex byte patterns then.
    void showHexDump(std::shared_ptr<const std::string> body);
    // One line under the view (why a body shows as it is); empty hides it.
    void showNote(const QString& note);
    // Ctrl+F: the find bar under the view, its text box focused.
    void openFind();
    // The formatted view's choice to show \\uXXXX escapes of JSON as characters, under the view while it shows.
    bool jsonUnescape() const;
    void setJsonUnescape(bool on);
    void showFormatChoice(bool shown);
    void showHead(const std::string& head);

    QFont textFont() const;
    // The text box's font takes nothing from the window's font.
    void setTextFont(const QFont& font);
    QColor textColor() const;
    void setTextColor(const QColor& color);
    // The character set stored with the text box's font; Qt fonts carry none.
    int textCharset() const;
    void setTextCharset(int charset);

    // The browser at the front, over the text box, or sent back behind it.
    void showBrowser();
    void hideBrowser();
    bool browserInFront() const;
    // Sets the browser over the text box, as large as the box.
    void placeBrowser();
    // The browser control, loaded on the first call; a missing or broken browser plugin throws PollinatorError with
    // the message for the user, on this and every later call.
    BrowserControl& browser();
    // The offline page of `html`, bytes in `charset`, shown while it loads; with page resources on, they load from
    // where `source` names.
    void showOfflinePage(const std::string& html, Charset charset, const QUrl& source);
    void openBlankPage();
    void openLivePage(const LivePageRequest& live);
    bool pageInteractive() const;
    void stopPage();
    QString pageLocation() const;
    // Chromium's developer tools for the page the browser holds, in a window of their own.
    void showDevTools();
    // Where the tools' window is, once it was made.
    std::optional<QRect> devToolsGeometry() const;
    // Whether offline pages shown from now on load their images, style sheets and scripts; kept for the browser
    // until it is loaded.
    void setPageResources(bool on);
    bool pageResources() const;

signals:
    void pageComplete();
    // The user changed the formatted view's choice.
    void jsonUnescapeChanged(bool on);
    // The developer tools' window has just been made: its place can be restored before it shows.
    void devToolsCreated(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pnlBotResize();
    // wb1 when loaded, else its placeholder.
    QWidget* browserPlace() const;

    QSplitter* splBLR = nullptr;
    ResponseView* mmoHtml = nullptr;
    QLabel* lblViewNote = nullptr;
    QCheckBox* chkJsonUnescape = nullptr;
    ResponseFindBar* pnlFind = nullptr;
    QPlainTextEdit* mmoRespHeaders = nullptr;
    QWidget* m_browserPlaceholder = nullptr;
    BrowserControl* wb1 = nullptr;
    // Why the browser plugin could not be loaded, once it failed; the message is shown again on each page asked for.
    std::string m_browserFailure;
    bool m_pageResources = false;
};
