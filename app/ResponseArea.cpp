#include "app/ResponseArea.h"

#include "app/OwnFont.h"
#include "app/ResponseFindBar.h"
#include "platform/AnsiQString.h"
#include "ui/BrowserControl.h"
#include "ui/BrowserPluginLoader.h"
#include "ui/HandlerGuard.h"
#include "ui/NamedWidgets.h"
#include "ui/ResponseView.h"
#include "ui/WebBrowserLiveRequest.h"
#include "util/HexDumpSource.h"
#include "util/PollinatorError.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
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

    // The view with its note line and find bar under it: the column takes the view's place in the splitter.
    auto* column = new QWidget(splBLR);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    mmoHtml = named(new ResponseView(column), "mmoHtml");
    mmoHtml->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoHtml->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack->addWidget(mmoHtml, 1);
    auto* formatRow = new QHBoxLayout;
    formatRow->setContentsMargins(2, 0, 2, 0);
    lblViewNote = named(new QLabel(column), "lblViewNote");
    lblViewNote->setVisible(false);
    lblViewNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    formatRow->addWidget(lblViewNote, 1);
    chkJsonUnescape = named(new QCheckBox(QStringLiteral("显示\\u转义为字符"), column), "chkJsonUnescape");
    chkJsonUnescape->setVisible(false);
    connect(chkJsonUnescape, &QCheckBox::clicked, this, &ResponseArea::jsonUnescapeChanged);
    formatRow->addWidget(chkJsonUnescape, 0, Qt::AlignRight);
    stack->addLayout(formatRow);
    pnlFind = named(new ResponseFindBar(*mmoHtml, column), "pnlFind");
    stack->addWidget(pnlFind);
    const auto shortcut = [column](QKeySequence keys, auto slot) {
        auto* key = new QShortcut(keys, column);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(key, &QShortcut::activated, column, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFind(); });
    // The menu shows the key; the shortcut above is what hears it.
    auto* findAction = named(new QAction(QStringLiteral("查找(&F)"), mmoHtml), "mniFind");
    findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    findAction->setShortcutContext(Qt::WidgetShortcut);
    connect(findAction, &QAction::triggered, this, &ResponseArea::openFind);
    mmoHtml->addContextAction(findAction);
    shortcut(QKeySequence(Qt::Key_F3), [this] { pnlFind->findNext(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { pnlFind->findPrevious(); });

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

    m_browserPlaceholder = named(new QWidget(this), "wb1");
    m_browserPlaceholder->setVisible(false);
    m_browserPlaceholder->lower();
    column->installEventFilter(this);
}

BrowserControl& ResponseArea::browser()
{
    if (wb1) {
        return *wb1;
    }
    if (!m_browserFailure.empty()) {
        throw PollinatorError(m_browserFailure);
    }
    try {
        wb1 = CreateBrowserControl(this);
    } catch (const PollinatorError& error) {
        m_browserFailure = error.what();
        throw;
    }
    named(wb1, "wb1");
    wb1->setGeometry(m_browserPlaceholder->geometry());
    wb1->setVisible(m_browserPlaceholder->isVisible());
    wb1->stackUnder(m_browserPlaceholder);
    setTabOrder(m_browserPlaceholder, wb1);
    delete m_browserPlaceholder;
    m_browserPlaceholder = nullptr;
    connect(wb1, &BrowserControl::DocumentComplete, this, &ResponseArea::pageComplete);
    connect(wb1, &BrowserControl::devToolsCreated, this, &ResponseArea::devToolsCreated);
    wb1->SetPageResources(m_pageResources);
    return *wb1;
}

QWidget* ResponseArea::browserPlace() const
{
    return wb1 ? static_cast<QWidget*>(wb1) : m_browserPlaceholder;
}

void ResponseArea::clear()
{
    mmoHtml->clear();
    showNote(QString());
    pnlFind->setTarget({});
    mmoRespHeaders->clear();
}

void ResponseArea::showText(std::shared_ptr<const std::string> text, Charset charset)
{
    mmoHtml->setBody(text, charset);
    pnlFind->setTarget({std::move(text), charset, nullptr});
}

void ResponseArea::showHexDump(std::shared_ptr<const std::string> body)
{
    auto dump = std::make_shared<const HexDumpSource>(body);
    mmoHtml->setSource(dump);
    pnlFind->setTarget({std::move(body), Charset::Gb18030, std::move(dump)});
}

void ResponseArea::showNote(const QString& note)
{
    lblViewNote->setText(note);
    lblViewNote->setVisible(!note.isEmpty());
}

void ResponseArea::openFind()
{
    pnlFind->open();
}

bool ResponseArea::jsonUnescape() const
{
    return chkJsonUnescape->isChecked();
}

void ResponseArea::setJsonUnescape(bool on)
{
    chkJsonUnescape->setChecked(on);
}

void ResponseArea::showFormatChoice(bool shown)
{
    chkJsonUnescape->setVisible(shown);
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
    browserPlace()->setVisible(true);
    browserPlace()->raise();
}

void ResponseArea::hideBrowser()
{
    browserPlace()->setVisible(false);
    browserPlace()->lower();
}

bool ResponseArea::browserInFront() const
{
    return wb1 && wb1->isVisible();
}

void ResponseArea::placeBrowser()
{
    // The browser shares the text box's place; it is brought to the front only for a page view.
    browserPlace()->setGeometry(0, 0, mmoHtml->parentWidget()->width(), mmoHtml->parentWidget()->height());
}

void ResponseArea::showOfflinePage(const std::string& html, Charset charset, const QUrl& source)
{
    browser().LoadFromMemory(html, charset, source);
    // Shown while it loads, so that the top of a long page is on screen long before its end is parsed.
    showBrowser();
}

void ResponseArea::openBlankPage()
{
    browser().Navigate(QUrl(QStringLiteral("about:blank")));
}

void ResponseArea::openLivePage(const LivePageRequest& live)
{
    browser().Navigate2(live.navigation);
}

bool ResponseArea::pageInteractive() const
{
    return wb1 && wb1->readyState() >= BrowserControl::Interactive;
}

void ResponseArea::stopPage()
{
    if (wb1) {
        wb1->Stop();
    }
}

QString ResponseArea::pageLocation() const
{
    return wb1 ? wb1->LocationURL() : QString();
}

void ResponseArea::showDevTools()
{
    browser().ShowDevTools();
}

std::optional<QRect> ResponseArea::devToolsGeometry() const
{
    if (const QWidget* tools = wb1 ? wb1->devToolsWindow() : nullptr) {
        return tools->geometry();
    }
    return std::nullopt;
}

void ResponseArea::setPageResources(bool on)
{
    m_pageResources = on;
    if (wb1) {
        wb1->SetPageResources(on);
    }
}

bool ResponseArea::pageResources() const
{
    return m_pageResources;
}

bool ResponseArea::eventFilter(QObject* watched, QEvent* event)
{
    // The panel's resize, seen once its boxes have their new sizes: the panel's own event comes before its layout
    // has moved them.
    if (watched == mmoHtml->parentWidget() && event->type() == QEvent::Resize) {
        RunGuarded(window(), [this] { pnlBotResize(); });
    }
    return QWidget::eventFilter(watched, event);
}

void ResponseArea::pnlBotResize()
{
    placeBrowser();
}
