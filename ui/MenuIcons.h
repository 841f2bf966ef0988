#pragma once

#include <QIcon>
#include <QPixmap>

// The window's image list of menu pictures, by index.
enum class MenuIcon {
    FontSheet = 0,
    HelpBook = 1,
    QuestionMark = 2,
    GreyGlobe = 3,
    GreenGlobe = 4,
};

QIcon MenuIconAt(MenuIcon index);

// The proxy indicator pictures ("BMP_EARTHGY" grey: no proxy, "BMP_EARTHGN" green: proxy in use).
QPixmap IndicatorPicture(bool proxyInUse);
