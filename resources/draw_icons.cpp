// Draws the menu pictures, the proxy indicator globes, the help window's icon and the about picture
// (JPEG) into resources/icons/. Run by hand after a change:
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

// An open book with ruled pages: the help window.
QImage NoteWindow()
{
    QImage image = Canvas(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 120), 1.2));
    p.setBrush(QColor(40, 110, 200));
    p.drawRoundedRect(QRectF(2.5, 6.5, 27, 21), 2, 2);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(252, 252, 248));
    QPainterPath left;
    left.moveTo(16, 8.5);
    left.cubicTo(12, 5.5, 8, 5.5, 4.5, 7);
    left.lineTo(4.5, 25);
    left.cubicTo(8, 23.5, 12, 23.5, 16, 26);
    left.closeSubpath();
    p.drawPath(left);
    p.drawPath(QTransform(-1, 0, 0, 1, 32, 0).map(left));
    p.setPen(QPen(QColor(90, 130, 190), 1));
    for (double y : {11.5, 14.5, 17.5, 20.5}) {
        p.drawLine(QPointF(7, y), QPointF(13.5, y + 0.8));
        p.drawLine(QPointF(18.5, y + 0.8), QPointF(25, y));
    }
    return image;
}

// A flower with a bee on its way to it, on white: the about picture.
QImage AboutPicture()
{
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 140, 60), 4));
    p.drawLine(QPointF(52, 74), QPointF(56, 122));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 170, 80));
    p.drawEllipse(QRectF(56, 96, 22, 10));
    const QPointF centre(52, 62);
    p.setBrush(QColor(250, 190, 40));
    for (int i = 0; i < 10; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 36.0);
        p.drawEllipse(QRectF(-7, -38, 14, 30));
        p.restore();
    }
    p.setBrush(QColor(120, 70, 30));
    p.drawEllipse(centre, 13, 13);

    // The bee: wings, striped body, head.
    const QPointF bee(100, 30);
    p.setBrush(QColor(200, 225, 255, 220));
    p.setPen(QPen(QColor(110, 140, 180), 1));
    p.drawEllipse(QRectF(bee.x() - 10, bee.y() - 18, 11, 14));
    p.drawEllipse(QRectF(bee.x() - 1, bee.y() - 19, 11, 14));
    p.setPen(QPen(QColor(40, 30, 10), 1));
    p.setBrush(QColor(255, 200, 30));
    const QRectF body(bee.x() - 12, bee.y() - 6, 24, 14);
    p.drawEllipse(body);
    QPainterPath clip;
    clip.addEllipse(body);
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 10));
    for (double x : {-5.0, 2.0}) {
        p.drawRect(QRectF(bee.x() + x, bee.y() - 6, 3.5, 14));
    }
    p.setClipping(false);
    p.drawEllipse(QRectF(bee.x() - 18, bee.y() - 4, 9, 9));
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    QPainterPath flight;
    flight.moveTo(bee.x() + 14, bee.y() + 2);
    flight.cubicTo(118, 50, 96, 60, 80, 48);
    p.drawPath(flight);
    return image;
}

bool Save(const QImage& image, const QDir& folder, const char* name)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    const char* format = path.endsWith(QStringLiteral(".jpg")) ? "JPEG" : "PNG";
    if (!image.save(path, format, format[0] == 'J' ? 90 : -1)) {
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
        && Save(Globe(QColor(30, 150, 70), QColor(150, 225, 100), QColor(15, 80, 35)), folder, "EarthGreen.png")
        && Save(NoteWindow(), folder, "NoteWindow.png") && Save(AboutPicture(), folder, "AboutPicture.jpg");
    return saved ? 0 : 1;
}
