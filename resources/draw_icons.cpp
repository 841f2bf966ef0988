// Draws the menu pictures and the proxy indicator globes into resources/icons/. Run by hand after a change:
//   g++ -std=c++17 -fPIC resources/draw_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_icons
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icons resources/icons

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage Canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A sheet of paper with a large serif letter: the font command.
QImage FontSheet()
{
    QImage image = Canvas(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(252, 252, 252));
    QPainterPath sheet;
    sheet.moveTo(2.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(2.5, 14.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(180, 30, 30));
    p.drawText(QRectF(2.5, 3.5, 11, 11), Qt::AlignCenter, QStringLiteral("A"));
    return image;
}

// A closed book with a coloured cover and white page edges: the help command.
QImage HelpBook()
{
    QImage image = Canvas(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.setBrush(QColor(40, 110, 200));
    p.drawRoundedRect(QRectF(3.5, 1.5, 10, 12), 1, 1);
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(3.5, 12.5, 10, 2));
    p.setPen(QPen(QColor(255, 220, 80), 1.2));
    p.drawLine(QPointF(6, 5), QPointF(11, 5));
    p.drawLine(QPointF(6, 7.5), QPointF(10, 7.5));
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.drawLine(QPointF(5, 1.5), QPointF(5, 12.5));
    return image;
}

// A blue disc with a white question mark: the about command.
QImage QuestionMark()
{
    QImage image = Canvas(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(6, 5), 10);
    shade.setColorAt(0, QColor(120, 180, 255));
    shade.setColorAt(1, QColor(20, 80, 190));
    p.setPen(QPen(QColor(15, 60, 150), 1));
    p.setBrush(shade);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

// A globe with meridians, parallels and two land masses, in the given sea and land colours.
QImage Globe(const QColor& sea, const QColor& land, const QColor& rim)
{
    const int side = 32;
    QImage image = Canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ball(1.5, 1.5, side - 3, side - 3);
    QRadialGradient shade(QPointF(11, 10), 22);
    shade.setColorAt(0, sea.lighter(150));
    shade.setColorAt(1, sea.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(ball);

    QPainterPath clip;
    clip.addEllipse(ball);
    p.setClipPath(clip);
    p.setBrush(land);
    QPainterPath west;
    west.moveTo(6, 8);
    west.cubicTo(10, 4, 15, 6, 14, 11);
    west.cubicTo(13, 15, 9, 14, 10, 19);
    west.cubicTo(11, 24, 7, 25, 5, 20);
    west.cubicTo(3, 15, 3, 11, 6, 8);
    p.drawPath(west);
    QPainterPath east;
    east.moveTo(18, 13);
    east.cubicTo(22, 10, 28, 12, 28, 17);
    east.cubicTo(28, 22, 24, 27, 20, 26);
    east.cubicTo(17, 25, 19, 21, 17, 18);
    east.cubicTo(16, 16, 16, 14, 18, 13);
    p.drawPath(east);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 0.8));
    const QPointF centre = ball.center();
    for (double width : {ball.width() * 0.3, ball.width() * 0.7}) {
        p.drawEllipse(centre, width / 2, ball.height() / 2);
    }
    p.drawLine(QPointF(centre.x(), ball.top()), QPointF(centre.x(), ball.bottom()));
    for (double offset : {-8.0, 0.0, 8.0}) {
        const double y = centre.y() + offset;
        const double half = std::sqrt(std::max(0.0, 14.5 * 14.5 - offset * offset));
        p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
    }
    p.setClipping(false);
    p.setPen(QPen(rim, 1));
    p.drawEllipse(ball);
    return image;
}

bool Save(const QImage& image, const QDir& folder, const char* name)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        return 1;
    }
    const bool saved = Save(FontSheet(), folder, "FontSheet.png") && Save(HelpBook(), folder, "HelpBook.png")
        && Save(QuestionMark(), folder, "QuestionMark.png")
        && Save(Globe(QColor(150, 150, 150), QColor(205, 205, 205), QColor(90, 90, 90)), folder, "EarthGrey.png")
        && Save(Globe(QColor(30, 150, 70), QColor(150, 225, 100), QColor(15, 80, 35)), folder, "EarthGreen.png");
    return saved ? 0 : 1;
}
