// Draws the menu pictures, the proxy indicator globes, the help window's icon, the about picture
// (JPEG) and the program icon into resources/icons/. Run by hand after a change:
//   g++ -std=c++17 -fPIC resources/draw_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_icons
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icons resources/icons

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A new QImage holds uninitialised pixels: without the fill, leftover memory would show wherever a
// picture paints nothing.
QImage Canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A sheet of paper with a large serif letter: the font command.
QImage FontSheet(int side)
{
    QImage image = Canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the coordinates belong to a 16-unit square, whatever the side: at 48 one unit
    // is 3 pixels. At 16 the half-unit positions let a line one unit wide cover exactly one row or
    // column of pixels.
    p.scale(side / 16.0, side / 16.0);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(252, 252, 252));
    // The top right corner is cut off between (10.5, 1.5) and (13.5, 4.5); the two lines drawn
    // after the path complete it to a folded flap.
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
    // A size in pixels counts in the painter's units and grows with its scale; a size in points
    // would depend on the resolution as well.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(180, 30, 30));
    p.drawText(QRectF(2.5, 3.5, 11, 11), Qt::AlignCenter, QStringLiteral("A"));
    return image;
}

// A closed book with a coloured cover and white page edges: the help command.
QImage HelpBook(int side)
{
    QImage image = Canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.setBrush(QColor(40, 110, 200));
    p.drawRoundedRect(QRectF(3.5, 1.5, 10, 12), 1, 1);
    p.setBrush(QColor(250, 250, 245));
    // The page edges start at 12.5, one unit above the cover's lower end at 13.5, so they have to
    // be drawn after the cover.
    p.drawRect(QRectF(3.5, 12.5, 10, 2));
    p.setPen(QPen(QColor(255, 220, 80), 1.2));
    p.drawLine(QPointF(6, 5), QPointF(11, 5));
    p.drawLine(QPointF(6, 7.5), QPointF(10, 7.5));
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.drawLine(QPointF(5, 1.5), QPointF(5, 12.5));
    return image;
}

// A blue disc with a white question mark: the about command.
QImage QuestionMark(int side)
{
    QImage image = Canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);
    // The gradient's centre lies up and left of the disc's own centre at (8, 8), which makes the
    // disc look lit from there.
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
    // Text takes its colour from the pen, not from the brush.
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

// A globe with meridians, parallels and two land masses, in the given sea and land colours.
QImage Globe(int pixels, const QColor& sea, const QColor& land, const QColor& rim)
{
    // The globe is laid out on 32 units and scaled to the pixels asked for: 16 pixels give a
    // factor of 0.5, 72 give 2.25.
    const int side = 32;
    QImage image = Canvas(pixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / double(side), pixels / double(side));
    const QRectF ball(1.5, 1.5, side - 3, side - 3);
    QRadialGradient shade(QPointF(11, 10), 22);
    // Both ends of the shading come from the one sea colour: for a grey of 150, lighter(150) gives
    // 225 and darker(130) about 115.
    shade.setColorAt(0, sea.lighter(150));
    shade.setColorAt(1, sea.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(ball);

    QPainterPath clip;
    clip.addEllipse(ball);
    // Holds the lines drawn below inside the ball: the pen's square caps reach half a pen width
    // beyond each end point.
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
    // Ellipses as tall as the ball look like meridians seen at an angle. The widths are 8.7 and
    // 20.3 of its 29 units, halved because drawEllipse takes radii here.
    for (double width : {ball.width() * 0.3, ball.width() * 0.7}) {
        p.drawEllipse(centre, width / 2, ball.height() / 2);
    }
    p.drawLine(QPointF(centre.x(), ball.top()), QPointF(centre.x(), ball.bottom()));
    for (double offset : {-8.0, 0.0, 8.0}) {
        const double y = centre.y() + offset;
        // Half the length of the parallel at this height, so that it ends at the rim: with the
        // ball's radius of 14.5, an offset of 8 gives the root of 210.25 - 64, about 12.1. The max
        // keeps the root from a negative number should an offset ever exceed the radius.
        const double half = std::sqrt(std::max(0.0, 14.5 * 14.5 - offset * offset));
        p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
    }
    // The rim comes last and without the clip, which would cut away the outer half of its pen.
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
    // The matrix maps x to 32 - x, which mirrors the left page about the fold at 16: its outer
    // edge at 4.5 lands at 27.5. A change to the left page therefore carries over to the right
    // one.
    p.drawPath(QTransform(-1, 0, 0, 1, 32, 0).map(left));
    p.setPen(QPen(QColor(90, 130, 190), 1));
    // Each pair of ruled lines sinks by 0.8 towards the fold. The right one is the left one
    // mirrored by hand, 7 to 13.5 becoming 25 to 18.5, so both must be changed together.
    for (double y : {11.5, 14.5, 17.5, 20.5}) {
        p.drawLine(QPointF(7, y), QPointF(13.5, y + 0.8));
        p.drawLine(QPointF(18.5, y + 0.8), QPointF(25, y));
    }
    return image;
}

// A flower with a bee on its way to it, on white: the about picture.
QImage AboutPicture()
{
    // This picture is saved as JPEG, which has no transparency, so it has no alpha channel and
    // gets a white ground instead of the clear canvas.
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
    // Ten petals at steps of 36 degrees close the circle. The origin moves to the flower's centre
    // before the turn, so each petal swings around that point, and save and restore keep the turns
    // from adding up: petal 3 stands at 108 degrees.
    for (int i = 0; i < 10; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 36.0);
        p.drawEllipse(QRectF(-7, -38, 14, 30));
        p.restore();
    }
    // Drawn over the petals to hide their inner ends, which begin 8 units from the centre while
    // this disc reaches out to 13.
    p.setBrush(QColor(120, 70, 30));
    p.drawEllipse(centre, 13, 13);

    // The bee: wings, striped body, head.
    const QPointF bee(100, 30);
    // The wings come before the body, which then covers their lower ends. All parts of the bee are
    // placed relative to one point, so moving that point moves the bee, but not the far end of its
    // flight line.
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
    // The stripes are plain rectangles as tall as the body; the clip gives them its rounded edge.
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 10));
    for (double x : {-5.0, 2.0}) {
        p.drawRect(QRectF(bee.x() + x, bee.y() - 6, 3.5, 14));
    }
    // The head spans 82 to 91 across and the body begins at 88, so most of the head would vanish
    // if the clip were still set.
    p.setClipping(false);
    p.drawEllipse(QRectF(bee.x() - 18, bee.y() - 4, 9, 9));
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    // Qt fills even an open path when a brush is set, so the brush is cleared before the dashed
    // curve is drawn.
    p.setBrush(Qt::NoBrush);
    QPainterPath flight;
    flight.moveTo(bee.x() + 14, bee.y() + 2);
    flight.cubicTo(118, 50, 96, 60, 80, 48);
    p.drawPath(flight);
    return image;
}

// One filled (and optionally outlined) shape of the program icon, in a 256-unit square. The icon is
// a list of these so that the same shapes become both the PNG sizes and the SVG.
struct Shape
{
    // In icon units from 0 to 256, with y growing downwards. A shape's place in the list is its
    // place in the stack: later ones cover earlier ones.
    QPainterPath path;
    QColor fill;
    QColor fillBottom; // valid: a vertical gradient from `fill` at the shape's top to this at its bottom
    QColor outline;
    // In icon units; at 0 the shape gets no outline and `outline` is not read.
    double outlineWidth = 0;
};

// The last two values are radii, not widths: the bee's body, (112, 152) with 74 and 54, spans 38
// to 186 across and 98 to 206 down.
QPainterPath Ellipse(double cx, double cy, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// A bee on a sky-blue tile: the program carries requests to servers and back, as a bee does pollen.
std::vector<Shape> ProgramIconShapes()
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(12, 12, 232, 232), 52, 52);
    const QPainterPath body = Ellipse(112, 152, 74, 54);
    QPainterPath bands;
    // The bands run from 80 to 220, beyond the body at both ends, so that intersecting them with
    // it yields stripes over its full height. The cut is made on the paths rather than by a
    // painter's clip, so the SVG gets the same stripes.
    bands.addRect(QRectF(82, 80, 24, 140));
    bands.addRect(QRectF(130, 80, 24, 140));
    QPainterPath sting;
    sting.moveTo(40, 146);
    sting.lineTo(14, 156);
    sting.lineTo(42, 166);
    sting.closeSubpath();
    QPainterPath antennae;
    antennae.moveTo(204, 118);
    antennae.cubicTo(212, 88, 226, 74, 238, 68);
    antennae.lineTo(240, 76);
    antennae.cubicTo(228, 84, 218, 98, 212, 120);
    antennae.closeSubpath();
    const QColor ink(40, 30, 25);
    // From back to front: the body covers the wings' lower edges and the root of the sting, and
    // the eye lies on the head. The wings' alpha lets the tile show through. An empty second
    // colour means a flat fill.
    return {
        {tile, QColor(110, 185, 245), QColor(35, 105, 200), QColor(20, 70, 150), 6},
        {Ellipse(92, 86, 46, 30), QColor(255, 255, 255, 215), QColor(), QColor(60, 90, 130), 5},
        {Ellipse(144, 74, 40, 28), QColor(255, 255, 255, 190), QColor(), QColor(60, 90, 130), 5},
        {sting, ink, QColor(), QColor(), 0},
        {body, QColor(255, 214, 60), QColor(240, 160, 20), ink, 8},
        {body.intersected(bands), ink, QColor(), QColor(), 0},
        {antennae, ink, QColor(), QColor(), 0},
        {Ellipse(196, 142, 30, 30), ink, QColor(), QColor(), 0},
        {Ellipse(204, 134, 8, 8), QColor(255, 255, 255), QColor(), QColor(), 0},
    };
}

// The gradient is set in the path's own coordinates, so the painter's scale stretches both alike.
// ProgramIconSvg writes the same two stops over the same box; a change here has to be made there
// too.
QBrush FillOf(const Shape& shape)
{
    if (!shape.fillBottom.isValid()) {
        return shape.fill;
    }
    const QRectF box = shape.path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, shape.fill);
    gradient.setColorAt(1, shape.fillBottom);
    return gradient;
}

QImage ProgramIcon(int side)
{
    QImage image = Canvas(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Outlines shrink with the shapes: the tile's 6 units are 6 pixels at side 256, but only 0.375
    // at side 16.
    p.scale(side / 256.0, side / 256.0);
    for (const Shape& shape : ProgramIconShapes()) {
        p.setBrush(FillOf(shape));
        p.setPen(shape.outlineWidth > 0 ? QPen(shape.outline, shape.outlineWidth) : QPen(Qt::NoPen));
        p.drawPath(shape.path);
    }
    return image;
}

// Writes at most two decimals, with a dot in every locale as SVG demands: 12.50 becomes 12.5 and
// 240.00 becomes 240. Formatting with two fixed decimals first means that the zeros cut off stand
// behind the dot, so 240 keeps its own.
QString Number(double value)
{
    return QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// SVG takes the opacity in an attribute of its own, written only for colours that are not opaque:
// white with alpha 215 gets the colour #ffffff and an opacity of 0.84. The leading space lets the
// results be joined directly.
QString SvgColour(const QColor& colour, const char* attribute)
{
    QString text = QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(attribute), colour.name(QColor::HexRgb));
    if (colour.alpha() != 255) {
        text += QStringLiteral(" %1-opacity=\"%2\"").arg(QString::fromLatin1(attribute), Number(colour.alphaF()));
    }
    return text;
}

// Qt stores a cubic curve as one CurveTo element followed by two data elements. The letter C is
// therefore written only for the first, and the other two points simply follow it, as in "C10 4 15
// 6 14 11".
QString SvgPathData(const QPainterPath& path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = Number(e.x) + QLatin1Char(' ') + Number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A further move begins a new subpath, so the one before it is closed first, as
            // between the bee's two stripes, which are one shape. The last subpath gets its Z
            // after the loop.
            if (i > 0) {
                parts << QStringLiteral("Z");
            }
            parts << QStringLiteral("M") + point;
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L") + point;
            break;
        case QPainterPath::CurveToElement:
            parts << QStringLiteral("C") + point;
            break;
        case QPainterPath::CurveToDataElement:
            parts << point;
            break;
        }
    }
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" Z");
}

QString ProgramIconSvg()
{
    QString defs;
    QString body;
    int gradients = 0;
    // One pass fills both strings: a shape with a second colour puts its gradient into `defs`
    // under the next id, g0, g1 and so on, and its path refers to that id.
    for (const Shape& shape : ProgramIconShapes()) {
        QString fill;
        if (shape.fillBottom.isValid()) {
            const QRectF box = shape.path.boundingRect();
            const QString id = QStringLiteral("g%1").arg(gradients++);
            // With userSpaceOnUse the two y values are icon units, as in FillOf: 98 and 206 for
            // the bee's body. Both x values are equal, which makes the gradient run straight down.
            defs += QStringLiteral("    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"%2\" "
                                   "x2=\"0\" y2=\"%3\">\n")
                        .arg(id, Number(box.top()), Number(box.bottom()));
            defs += QStringLiteral("      <stop offset=\"0\"%1/>\n").arg(SvgColour(shape.fill, "stop-color"));
            defs += QStringLiteral("      <stop offset=\"1\"%1/>\n").arg(SvgColour(shape.fillBottom, "stop-color"));
            defs += QStringLiteral("    </linearGradient>\n");
            fill = QStringLiteral(" fill=\"url(#%1)\"").arg(id);
        } else {
            fill = SvgColour(shape.fill, "fill");
        }
        QString outline;
        // SVG draws no outline unless a stroke is given, so a width of 0 needs no attribute at
        // all.
        if (shape.outlineWidth > 0) {
            outline = SvgColour(shape.outline, "stroke")
                + QStringLiteral(" stroke-width=\"%1\"").arg(Number(shape.outlineWidth));
        }
        // Qt fills paths with the odd-even rule unless told otherwise.
        body += QStringLiteral("  <path fill-rule=\"evenodd\"%1%2 d=\"%3\"/>\n")
                    .arg(fill, outline, SvgPathData(shape.path));
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
               "  <defs>\n%1  </defs>\n%2</svg>\n")
        .arg(defs, body);
}

bool Save(const QImage& image, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    // The file's ending decides: ".jpg" is written as JPEG at quality 90, everything else as PNG
    // with Qt's default setting, which -1 asks for.
    const char* format = path.endsWith(QStringLiteral(".jpg")) ? "JPEG" : "PNG";
    if (!image.save(path, format, format[0] == 'J' ? 90 : -1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool SaveText(const QString& text, const QDir& folder, const QString& name)
{
    QFile file(folder.filePath(name));
    // The bytes must be UTF-8, because the XML declaration in ProgramIconSvg says so.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// The 16-pixel picture keeps the plain name the program has always loaded; larger ones carry their size.
QString SizedName(const char* name, int side, int plainSide)
{
    // A `plainSide` of 0 matches no picture, so each size carries its number: the globes become
    // "EarthGrey-16.png" and so on, which leaves "EarthGrey.png" free for the large one.
    return side == plainSide ? QString::fromLatin1(name) + QStringLiteral(".png")
                             : QStringLiteral("%1-%2.png").arg(QString::fromLatin1(name)).arg(side);
}

// Every picture in the sizes that screens at a device pixel ratio of 1, 1.5, 2 and 3 ask for.
bool SaveMenuPictures(const QDir& folder)
{
    const QColor greySea(150, 150, 150), greyLand(205, 205, 205), greyRim(90, 90, 90);
    const QColor greenSea(30, 150, 70), greenLand(150, 225, 100), greenRim(15, 80, 35);
    bool saved = true;
    for (int side : {16, 24, 32, 48}) {
        // After the first failure the && chain draws and writes nothing more, though the loop
        // still runs out; files written before that stay in the folder.
        saved = saved && Save(FontSheet(side), folder, SizedName("FontSheet", side, 16))
            && Save(HelpBook(side), folder, SizedName("HelpBook", side, 16))
            && Save(QuestionMark(side), folder, SizedName("QuestionMark", side, 16))
            && Save(Globe(side, greySea, greyLand, greyRim), folder, SizedName("EarthGrey", side, 0))
            && Save(Globe(side, greenSea, greenLand, greenRim), folder, SizedName("EarthGreen", side, 0));
    }
    // The indicator on the status bar is scaled to its square: drawn large, it only ever shrinks.
    return saved && Save(Globe(72, greySea, greyLand, greyRim), folder, QStringLiteral("EarthGrey.png"))
        && Save(Globe(72, greenSea, greenLand, greenRim), folder, QStringLiteral("EarthGreen.png"));
}

bool SaveProgramIcon(const QDir& folder)
{
    // Each size is painted afresh from the shapes instead of being shrunk from a larger image, and
    // the SVG follows from the same list.
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        if (!Save(ProgramIcon(side), folder, QStringLiteral("ProgramIcon-%1.png").arg(side))) {
            return false;
        }
    }
    return SaveText(ProgramIconSvg(), folder, QStringLiteral("ProgramIcon.svg"));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs this object before text can be painted. It also takes Qt's own options out of the
    // arguments, so the count checked below leaves them out.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder together with missing parents, and succeeds as well when it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        return 1;
    }
    // The exit code is 0 only when every picture was written, 1 when the folder or a file failed;
    // wrong usage has ended with 2 above.
    return SaveMenuPictures(folder) && SaveProgramIcon(folder)
            && Save(NoteWindow(), folder, QStringLiteral("NoteWindow.png"))
            && Save(AboutPicture(), folder, QStringLiteral("AboutPicture.jpg"))
        ? 0
        : 1;
}
