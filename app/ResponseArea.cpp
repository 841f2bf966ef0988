#include "app/ResponseArea.h"

#include "app/OwnFont.h"
#include "app/ResponseTextBox.h"
#include "platform/AnsiQString.h"
#include "ui/HandlerGuard.h"
#include "ui/NamedWidgets.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserLiveRequest.h"

#include <QPalette>
#include <QSplitter>
#include <QVBoxLayout>
#include <QVariant>

namespace {

constexpr int kHtmlBoxWidth = 618;
// The settings write the number back as they read it; it lives on the box as a property.
constexpr char kCharsetProperty[] = "FontChartset";
constexpr int kDefaultCharset = 134;

} // namespace

ResponseArea::ResponseArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlBot"));
    setMinimumHeight(30);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);

    splBLR = named(new QSplitter(Qt::Horizontal, this), "splBLR");
    splBLR->setHandleWidth(1);
    splBLR->setChildrenCollapsible(false);
    fill->addWidget(splBLR);

    mmoHtml = named(new ResponseTextBox(splBLR), "mmoHtml");
    mmoHtml->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoHtml->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoHtml->setTabChangesFocus(true);

    mmoRespHeaders = named(new QPlainTextEdit(splBLR), "mmoRespHeaders");
    mmoRespHeaders->setReadOnly(true);
    mmoRespHeaders->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mmoRespHeaders->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoRespHeaders->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoRespHeaders->setTabChangesFocus(true);

    splBLR->setStretchFactor(0, 0);
    splBLR->setStretchFactor(1, 1);
    const int windowWidth = parent ? parent->window()->width() : width();
    splBLR->setSizes({kHtmlBoxWidth, windowWidth - kHtmlBoxWidth - 1});

    wb1 = named(new WebBrowser(this), "wb1");
    wb1->setVisible(false);
    wb1->lower();
    connect(wb1, &WebBrowser::DocumentComplete, this, &ResponseArea::pageComplete);
    mmoHtml->installEventFilter(this);
}

void ResponseArea::clear()
{
    mmoHtml->clear();
    mmoRespHeaders->clear();
}

void ResponseArea::showText(std::string_view text)
{
    mmoHtml->setAnsiText(text);
}

void ResponseArea::showHead(const std::string& head)
{
    mmoRespHeaders->setPlainText(AnsiToQString(head));
}

QFont ResponseArea::textFont() const
{
    return mmoHtml->font();
}

void ResponseArea::setTextFont(const QFont& font)
{
    mmoHtml->setFont(OwnFont(font));
}

QColor ResponseArea::textColor() const
{
    return mmoHtml->palette().color(QPalette::Text);
}

void ResponseArea::setTextColor(const QColor& color)
{
    QPalette palette = mmoHtml->palette();
    palette.setColor(QPalette::Text, color);
    mmoHtml->setPalette(palette);
}

int ResponseArea::textCharset() const
{
    const QVariant stored = mmoHtml->property(kCharsetProperty);
    return stored.isValid() ? stored.toInt() : kDefaultCharset;
}

void ResponseArea::setTextCharset(int charset)
{
    mmoHtml->setProperty(kCharsetProperty, charset & 0xFF);
}

void ResponseArea::showBrowser()
{
    wb1->setVisible(true);
    wb1->raise();
}

void ResponseArea::hideBrowser()
{
    wb1->setVisible(false);
    wb1->lower();
}

void ResponseArea::placeBrowser()
{
    // The browser shares the text box's place; it is brought to the front only for a page view.
    wb1->setGeometry(0, 0, mmoHtml->width(), mmoHtml->height());
}

void ResponseArea::showOfflinePage(const std::string& html)
{
    wb1->LoadFromMemory(html);
    // Shown while it loads, so that the top of a long page is on screen long before its end is parsed.
    showBrowser();
}

void ResponseArea::openBlankPage()
{
    wb1->Navigate(QUrl(QStringLiteral("about:blank")));
}

void ResponseArea::openLivePage(const LivePageRequest& live)
{
    wb1->Navigate2(live.request, live.accept);
}

bool ResponseArea::pageInteractive() const
{
    return wb1->readyState() >= WebBrowser::Interactive;
}

void ResponseArea::stopPage()
{
    wb1->Stop();
}

QString ResponseArea::pageLocation() const
{
    return wb1->LocationURL();
}

QWebEngineProfile& ResponseArea::browserProfile()
{
    return *wb1->profile();
}

bool ResponseArea::eventFilter(QObject* watched, QEvent* event)
{
    // The panel's resize, seen once its boxes have their new sizes: the panel's own event comes before its layout
    // has moved them.
    if (watched == mmoHtml && event->type() == QEvent::Resize) {
        RunGuarded(window(), [this] { pnlBotResize(); });
    }
    return QWidget::eventFilter(watched, event);
}

void ResponseArea::pnlBotResize()
{
    placeBrowser();
}
