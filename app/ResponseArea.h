#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class QPlainTextEdit;
class QSplitter;
class QWebEngineProfile;
class ResponseTextBox;
class WebBrowser;
struct LivePageRequest;

// The main window's response area, pnlBot: the response text box mmoHtml and the header box mmoRespHeaders side by
// side (splitter splBLR), and the browser control wb1, which lies behind the text box until a page view brings it
// to the front. Texts are ANSI byte text.
class ResponseArea : public QWidget
{
    Q_OBJECT

public:
    explicit ResponseArea(QWidget* parent = nullptr);

    // Empties both boxes.
    void clear();
    void showText(std::string_view text);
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
    // Sets the browser over the text box, as large as the box.
    void placeBrowser();
    // The offline page of `html`, shown while it loads.
    void showOfflinePage(const std::string& html);
    void openBlankPage();
    void openLivePage(const LivePageRequest& live);
    bool pageInteractive() const;
    void stopPage();
    QString pageLocation() const;
    QWebEngineProfile& browserProfile();

signals:
    void pageComplete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pnlBotResize();

    QSplitter* splBLR = nullptr;
    ResponseTextBox* mmoHtml = nullptr;
    QPlainTextEdit* mmoRespHeaders = nullptr;
    WebBrowser* wb1 = nullptr;
};
