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
}

void MainStatusBar::showProxyInUse(bool inUse)
{
    imgStaBar->setPixmap(IndicatorPicture(inUse));
}

void MainStatusBar::placeIndicator()
{
    const int side = height() - 2 * kIndicatorTop;
    imgStaBar->setGeometry(kIndicatorLeft, kIndicatorTop, side, side);
    imgStaBar->show();
    imgStaBar->raise();
}

void MainStatusBar::shareWidth()
{
    const int sharing = sharingPanels();
    if (sharing == 0) {
        return;
    }
    const int share = (width() - fixedWidths()) / sharing;
    for (const MainStatusPanelRow& row : kMainStatusPanels) {
        setPanelWidth(row.role, row.fixedWidth != 0 ? row.fixedWidth : share);
    }
}
