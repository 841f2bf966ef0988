#include "app/ResponseFindBar.h"

#include "ui/NamedWidgets.h"
#include "ui/ResponseView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Matches highlighted this far before the first byte in sight too, so that one that begins above the view shows.
constexpr uint64_t kHighlightLookBehind = 4096;

QString GroupedNumber(size_t value)
{
    QString digits = QString::number(value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QLatin1Char(','));
    }
    return digits;
}

} // namespace

ResponseFindBar::ResponseFindBar(ResponseView& view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(2, 2, 2, 2);
    lines->setSpacing(2);
    auto* row = new QHBoxLayout;
    lines->addLayout(row);
    row->addWidget(new QLabel(QStringLiteral("查找"), this));
    edtFind = named(new QLineEdit(this), "edtFind");
    row->addWidget(edtFind, 1);
    // Tool buttons: as narrow as their texts, so the options fit beside them in the view's width.
    btnFindNext = named(new QToolButton(this), "btnFindNext");
    btnFindNext->setText(QStringLiteral("下一个"));
    btnFindPrevious = named(new QToolButton(this), "btnFindPrevious");
    btnFindPrevious->setText(QStringLiteral("上一个"));
    chkMatchCase = named(new QCheckBox(QStringLiteral("区分大小写"), this), "chkMatchCase");
    chkWholeWord = named(new QCheckBox(QStringLiteral("全字匹配"), this), "chkWholeWord");
    chkRegex = named(new QCheckBox(QStringLiteral("正则表达式"), this), "chkRegex");
    lblFindCount = named(new QLabel(this), "lblFindCount");
    btnFindClose = named(new QToolButton(this), "btnFindClose");
    btnFindClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    btnFindClose->setToolTip(QStringLiteral("关闭"));
    btnFindClose->setAutoRaise(true);
    row->addWidget(btnFindNext);
    row->addWidget(btnFindPrevious);
    row->addWidget(lblFindCount);
    row->addWidget(btnFindClose);
    // The options on a line of their own: with the count they would not fit the view's width.
    auto* options = new QHBoxLayout;
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(chkMatchCase);
    options->addWidget(chkWholeWord);
    options->addWidget(chkRegex);
    options->addStretch(1);
    lines->addLayout(options);

    connect(edtFind, &QLineEdit::textChanged, this, &ResponseFindBar::restart);
    for (QCheckBox* option : {chkMatchCase, chkWholeWord, chkRegex}) {
        connect(option, &QCheckBox::toggled, this, &ResponseFindBar::restart);
    }
    connect(btnFindNext, &QToolButton::clicked, this, &ResponseFindBar::findNext);
    connect(btnFindPrevious, &QToolButton::clicked, this, &ResponseFindBar::findPrevious);
    connect(btnFindClose, &QToolButton::clicked, this, &ResponseFindBar::closeBar);
    m_view.viewport()->installEventFilter(this);
    // The bar takes the view's width and never widens the view's column in the splitter.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    edtFind->setMinimumWidth(120);
    row->setSpacing(4);
    setVisible(false);
}

ResponseFindBar::~ResponseFindBar()
{
    stopCount();
}

void ResponseFindBar::setTarget(SearchTarget target)
{
    m_target = std::move(target);
    restart();
}

void ResponseFindBar::open()
{
    setVisible(true);
    edtFind->setFocus();
    edtFind->selectAll();
}

void ResponseFindBar::closeBar()
{
    hide();
    m_highlighted.reset();
    m_view.setHighlights({});
    m_view.setFocus();
}

QString ResponseFindBar::countText() const
{
    return lblFindCount->text();
}

bool ResponseFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_view.viewport()) {
        highlightVisible();
    }
    return QWidget::eventFilter(watched, event);
}

void ResponseFindBar::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Escape:
        closeBar();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        shift ? findPrevious() : findNext();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Any change of the text, an option or the target: no current match, highlights and the count anew.
void ResponseFindBar::restart()
{
    stopCount();
    m_current.reset();
    m_currentIndex.reset();
    m_total.reset();
    m_search.reset();
    m_highlighted.reset();
    m_view.setHighlights({});
    lblFindCount->clear();
    if (!m_target.bytes || edtFind->text().isEmpty()) {
        return;
    }
    SearchQuery query{edtFind->text(), {chkMatchCase->isChecked(), chkWholeWord->isChecked()}, chkRegex->isChecked()};
    m_search = std::make_shared<const ResponseSearch>(m_target, query);
    if (!m_search->errorText().isEmpty()) {
        lblFindCount->setText(m_search->errorText());
        return;
    }
    startCount();
    highlightVisible();
}

void ResponseFindBar::stopCount()
{
    if (m_cancelCount) {
        m_cancelCount->store(true);
    }
    if (m_counter.joinable()) {
        m_counter.join();
    }
    m_cancelCount.reset();
    ++m_countRun;
}

void ResponseFindBar::startCount()
{
    if (!m_search->canMatch()) {
        m_total = 0;
        showCount();
        return;
    }
    m_cancelCount = std::make_shared<std::atomic<bool>>(false);
    showCount();
    const unsigned run = m_countRun;
    m_counter = std::thread([this, search = m_search, cancel = m_cancelCount, run] {
        WorkProgress progress;
        progress.cancel = cancel.get();
        const std::optional<size_t> total = search->count(progress);
        if (!total) {
            return;
        }
        // The bar joins this thread before it goes, so it is there when the result is queued; a result that arrives
        // after a restart belongs to an older search.
        QMetaObject::invokeMethod(
            this,
            [this, run, count = *total] {
                if (m_countRun == run) {
                    m_total = count;
                    showCount();
                }
            },
            Qt::QueuedConnection);
    });
}

void ResponseFindBar::showCount()
{
    if (m_total == size_t(0)) {
        lblFindCount->setText(QStringLiteral("未找到"));
        return;
    }
    const QString total = m_total ? GroupedNumber(*m_total) : QStringLiteral("…");
    if (m_currentIndex) {
        lblFindCount->setText(QStringLiteral("第 %1 / %2 个").arg(GroupedNumber(*m_currentIndex), total));
    } else {
        lblFindCount->setText(QStringLiteral("共 %1 个").arg(total));
    }
}

void ResponseFindBar::findNext()
{
    if (!m_search || !m_search->canMatch()) {
        return;
    }
    std::optional<ByteMatch> match = m_current ? m_search->next(m_current->offset + m_current->length) : std::nullopt;
    if (match) {
        moveTo(match, m_currentIndex ? std::optional<size_t>(*m_currentIndex + 1) : std::nullopt);
        return;
    }
    // From the start: first, or past the last match.
    moveTo(m_search->next(0), size_t(1));
}

void ResponseFindBar::findPrevious()
{
    if (!m_search || !m_search->canMatch()) {
        return;
    }
    if (m_current && m_currentIndex && *m_currentIndex > 1) {
        moveTo(m_search->previous(m_current->offset), *m_currentIndex - 1);
        return;
    }
    // From the end: first, or before the first match.
    moveTo(m_search->previous(m_target.bytes->size() + 1), m_total);
}

void ResponseFindBar::moveTo(const std::optional<ByteMatch>& match, std::optional<size_t> index)
{
    if (!match) {
        showCount();
        return;
    }
    m_current = match;
    m_currentIndex = index;
    const std::vector<ByteRange> ranges = m_search->viewRanges(*match);
    // Selecting scrolls only as far as the match needs.
    m_view.selectRange(ranges.front().from, ranges.back().to);
    showCount();
    highlightVisible();
}

void ResponseFindBar::highlightVisible()
{
    if (!m_search || !m_search->canMatch() || !isVisible()) {
        return;
    }
    const QRect area = m_view.viewport()->rect();
    const uint64_t viewFrom = m_view.offsetAt(area.topLeft());
    const uint64_t viewTo = m_view.offsetAt(area.bottomRight());
    if (m_highlighted && m_highlighted->from == viewFrom && m_highlighted->to == viewTo) {
        return;
    }
    m_highlighted = ByteRange{viewFrom, viewTo};
    const ByteRange range = m_search->targetRange(viewFrom, viewTo + 1);
    std::vector<ByteRange> highlights;
    const uint64_t begin = range.from > kHighlightLookBehind ? range.from - kHighlightLookBehind : 0;
    for (const ByteMatch& match : m_search->matchesIn(begin, range.to)) {
        if (match.offset + match.length > range.from) {
            for (const ByteRange& part : m_search->viewRanges(match)) {
                highlights.push_back(part);
            }
        }
    }
    m_view.setHighlights(std::move(highlights));
}
