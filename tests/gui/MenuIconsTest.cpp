// ui/MenuIcons.cpp and app/ApplicationSetup.cpp's program icon: the icon on every window, and menu pictures drawn for
// the screen's device pixel ratio.
#include "ui/MenuIcons.h"
#include "app/ApplicationSetup.h"
#include "forms/untFrmHeader.h"
#include "gui/MainWindowFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace {

using WindowPictures = MainWindowTest;

// The sizes are compared as lists, so their order counts as well: smallest first. The header
// editor is built here without being shown, which is enough to ask for its icon.
TEST_F(WindowPictures, EveryWindowShowsTheProgramIconInAllItsSizes)
{
    TFrmHeader editor(*mainWindow().lvwHeaders());
    const QList<QSize> drawn = {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    for (const QWidget* shown : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(&editor)}) {
        EXPECT_EQ(shown->windowIcon().availableSizes(), drawn) << shown->metaObject()->className();
    }
    EXPECT_EQ(QGuiApplication::desktopFileName(), DesktopId()) << "the desktop matches windows to the menu entry";
}

// The pixels are the side of a 16 unit picture at that ratio: 16 times 1.5 gives 24.
struct RatioCase
{
    double ratio;
    int pixels;
};

class MenuPictureRatio : public testing::TestWithParam<RatioCase>
{ };

// At each ratio the menu shows the picture drawn for that many pixels, not a smaller one scaled up.
TEST_P(MenuPictureRatio, PicksThePictureDrawnForThePixels)
{
    for (MenuIcon index :
         {MenuIcon::FontSheet, MenuIcon::HelpBook, MenuIcon::QuestionMark, MenuIcon::GreyGlobe, MenuIcon::GreenGlobe}) {
        const QIcon icon = MenuIconAt(index);
        // The size is in device-independent units, so at ratio 1.5 the pixmap comes back 24 pixels
        // wide.
        const QPixmap shown = icon.pixmap(QSize(16, 16), GetParam().ratio);
        const QSize drawnSize(GetParam().pixels, GetParam().pixels);
        EXPECT_EQ(shown.size(), drawnSize) << static_cast<int>(index);
        // A scaled picture could have the right size too, so the icon must also list this size as
        // one it holds.
        EXPECT_TRUE(icon.availableSizes().contains(drawnSize)) << static_cast<int>(index);
        // Images of different formats compare as unequal, so both sides are converted to the same
        // one first.
        EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                  icon.pixmap(drawnSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32))
            << static_cast<int>(index);
    }
}

// Test names take only letters, digits and underscores, so the names use the pixels, as in "x24",
// and not the ratio with its dot.
INSTANTIATE_TEST_SUITE_P(Ratios, MenuPictureRatio,
                         testing::Values(RatioCase{1.0, 16}, RatioCase{1.5, 24}, RatioCase{2.0, 32},
                                         RatioCase{3.0, 48}),
                         [](const auto& info) { return "x" + std::to_string(info.param.pixels); });

// Widgets that paint an icon instead of asking for its pixmap draw the same picture, at each ratio.
TEST_P(MenuPictureRatio, PaintsThePictureDrawnForThePixels)
{
    const QSize drawnSize(GetParam().pixels, GetParam().pixels);
    for (const QIcon& icon : {MenuIconAt(MenuIcon::HelpBook), ProgramIcon()}) {
        QImage painted(drawnSize, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, 24 pixels at 1.5 measure 16 units, so the 16 by 16 rectangle painted
        // below covers the whole image.
        painted.setDevicePixelRatio(GetParam().ratio);
        painted.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read and compared.
            QPainter painter(&painted);
            icon.paint(&painter, QRect(0, 0, 16, 16));
        }
        painted.setDevicePixelRatio(1.0);
        EXPECT_EQ(painted, icon.pixmap(drawnSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

// For a side of 18 the picture needs at least 36 pixels to stay sharp at ratio 2, and it must be
// square, for both values of the flag.
TEST(IndicatorPicture, IsDrawnLargerThanTheIndicatorAtDoubleRatio)
{
    for (bool proxy : {false, true}) {
        const QPixmap picture = IndicatorPicture(proxy);
        EXPECT_GE(picture.width(), 2 * 18) << proxy;
        EXPECT_EQ(picture.width(), picture.height()) << proxy;
    }
}

} // namespace
