#include "ui/MenuIcons.h"

#include "ui/DeferredIcon.h"

#include <QString>

namespace {

// The pictures are drawn at each of these sizes, so that a screen at a device pixel ratio of 1, 1.5,
// 2 or 3 shows one drawn for its pixels instead of a small one scaled up.
constexpr int kDrawnSizes[] = {16, 24, 32, 48};

QString pictureName(MenuIcon index)
{
    switch (index) {
    case MenuIcon::FontSheet:
        return QStringLiteral("FontSheet");
    case MenuIcon::HelpBook:
        return QStringLiteral("HelpBook");
    case MenuIcon::QuestionMark:
        return QStringLiteral("QuestionMark");
    case MenuIcon::GreyGlobe:
        return QStringLiteral("EarthGrey");
    case MenuIcon::GreenGlobe:
        return QStringLiteral("EarthGreen");
    }
    return QString();
}

QString picturePath(MenuIcon index, int side)
{
    return QStringLiteral(":/icons/%1-%2").arg(pictureName(index)).arg(side);
}

} // namespace

QIcon MenuIconAt(MenuIcon index)
{
    std::vector<QString> files;
    for (int side : kDrawnSizes) {
        files.push_back(picturePath(index, side));
    }
    return DeferredIcon(std::move(files));
}

QPixmap IndicatorPicture(bool proxyInUse)
{
    // Drawn larger than the indicator ever is on screen, so that fitting it to its square only shrinks it. The
    // format is named: the window shows this picture at start, and a name without a suffix is otherwise probed.
    return QPixmap(proxyInUse ? QStringLiteral(":/BMP/BMP_EARTHGN") : QStringLiteral(":/BMP/BMP_EARTHGY"), "PNG");
}
