/*
 * Lays a proxy picture and a certificate note over the panels drawn by the base class. Both are
 * child labels outside the panel layout, so they have to be placed again when the bar's size
 * changes. shareWidth sets the panel widths from kMainStatusPanels and then moves the note, while
 * placeIndicator handles the picture separately.
 */
#include "app/MainStatusBar.h"

#include "ui/MenuIcons.h"
#include "ui/NamedWidgets.h"

#include <QLabel>

namespace {

constexpr int kStatusBarHeight = 22;
constexpr int kIndicatorLeft = 5;
constexpr int kIndicatorTop = 2;

int fixedWidths()
{
    int sum = 0;
    for (const MainStatusPanelRow& row : kMainStatusPanels) {
        sum += row.fixedWidth;
    }
    return sum;
}

int sharingPanels()
{
    int count = 0;
    for (const MainStatusPanelRow& row : kMainStatusPanels) {
        // A fixed width of 0 marks a sharing panel, so it adds nothing to fixedWidths() and counts
        // here.
        count += row.fixedWidth == 0 ? 1 : 0;
    }
    return count;
}

} // namespace

MainStatusBar::MainStatusBar(QWidget* parent)
    : StatusBarPanels(kPanelCount, kPanelWidth, parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(kStatusBarHeight);
    imgStaBar = named(new QLabel(this), "imgStaBar");
    imgStaBar->setScaledContents(true);
    imgStaBar->setPixmap(IndicatorPicture(false));
    lblIgnoreCertErrors = named(new QLabel(QStringLiteral("忽略证书错误"), this), "lblIgnoreCertErrors");
    lblIgnoreCertErrors->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c00000; padding: 0 4px; }"));
    lblIgnoreCertErrors->setToolTip(QStringLiteral("不验证服务器证书: 证书无效的网站也能打开"));
    lblIgnoreCertErrors->hide();
}

void MainStatusBar::showCertificateErrorsIgnored(bool ignored)
{
    lblIgnoreCertErrors->setVisible(ignored);
    placeCertificateNote();
}

// Over the right end of the last panel, whose size text starts at its left and rarely reaches that far.
void MainStatusBar::placeCertificateNote()
{
    const QRect last = panelRect(panelCount() - 1);
    const int noteWidth = lblIgnoreCertErrors->sizeHint().width();
    // QRect::right() is the last pixel inside: for a panel at 650 with width 150 it is 799, so a
    // note 90 wide starts at 708 and ends at 797.
    lblIgnoreCertErrors->setGeometry(last.right() - noteWidth - 1, last.top() + 2, noteWidth, last.height() - 4);
    lblIgnoreCertErrors->raise();
}

void MainStatusBar::showProxyInUse(bool inUse)
{
    imgStaBar->setPixmap(IndicatorPicture(inUse));
}

void MainStatusBar::placeIndicator()
{
    // At the bar's height of 22 this gives a square of 18, with 2 pixels free above and below.
    const int side = height() - 2 * kIndicatorTop;
    imgStaBar->setGeometry(kIndicatorLeft, kIndicatorTop, side, side);
    imgStaBar->show();
    imgStaBar->raise();
}

void MainStatusBar::shareWidth()
{
    const int sharing = sharingPanels();
    // Guards the division below should each row get a fixed width.
    if (sharing == 0) {
        return;
    }
    // A bar 803 wide gives (803 - 50) / 5 = 150 to each sharing panel; the 3 pixels left over fall
    // to the last one.
    const int share = (width() - fixedWidths()) / sharing;
    for (const MainStatusPanelRow& row : kMainStatusPanels) {
        setPanelWidth(row.role, row.fixedWidth != 0 ? row.fixedWidth : share);
    }
    // The last panel has just moved, and the note is placed by its rectangle.
    placeCertificateNote();
}
