#include "ui/MenuIcons.h"

#include <QString>

namespace {

QString picturePath(MenuIcon index)
{
    switch (index) {
    case MenuIcon::FontSheet:
        return QStringLiteral(":/icons/FontSheet");
    case MenuIcon::HelpBook:
        return QStringLiteral(":/icons/HelpBook");
    case MenuIcon::QuestionMark:
        return QStringLiteral(":/icons/QuestionMark");
    case MenuIcon::GreyGlobe:
        return QStringLiteral(":/BMP/BMP_EARTHGY");
    case MenuIcon::GreenGlobe:
        return QStringLiteral(":/BMP/BMP_EARTHGN");
    }
    return QString();
}

} // namespace

QIcon MenuIconAt(MenuIcon index)
{
    return QIcon(picturePath(index));
}

QPixmap IndicatorPicture(bool proxyInUse)
{
    return QPixmap(picturePath(proxyInUse ? MenuIcon::GreenGlobe : MenuIcon::GreyGlobe));
}
