/*
 * Builds a small fixed-size dialog from labels at pixel positions. The constructor sets font and
 * palette first, because the labels inherit them and take their size from the font. createControls
 * then places the labels, some still empty, and FormCreate fills those from the application name
 * and the executable's version data.
 */
#include "forms/untFrmAbout.h"

#include "platform/AnsiQString.h"
#include "platform/AppPaths.h"
#include "platform/JpegDecoder.h"
#include "platform/Resources.h"
#include "platform/VersionUnit.h"
#include "ui/CentreOnWindow.h"
#include "util/PollinatorError.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);

// Sized in pixels, not points, to match the pixel positions of the layout.
QFont layoutFont(int pixels)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixels);
    return font;
}

// The parent owns the label. Its size fits the text and font of this moment, so a later change of
// either needs another adjustSize.
QLabel* placedLabel(QWidget* parent, const char* name, const QString& text, QPoint place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(place);
    label->adjustSize();
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A missing or damaged picture leaves the place empty; the window is still worth showing.
QPixmap aboutPicture()
{
    RgbPicture picture;
    try {
        picture = DecodeJpeg(LoadResource("AboutPicture", "JPEG"));
    } catch (const PollinatorError&) {
        return QPixmap();
    }
    if (picture.empty()) {
        return QPixmap();
    }
    // The image only refers to the bytes in picture, and fromImage makes the pixmap from them
    // before picture goes out of scope. The line length is given because QImage otherwise assumes
    // lines padded to 4 bytes: at 101 pixels, 304 instead of 303.
    const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
    return QPixmap::fromImage(image);
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFont(layoutFont(13));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFixedSize(414, 234);
    createControls();
    FormCreate();
}

void TfrmAbout::createControls()
{
    lblTitle = placedLabel(this, "lblTitle", QString(), QPoint(15, 42));
    lblTitle->setFont(layoutFont(15));
    setTextColour(lblTitle, kBlue);
    Label2 = placedLabel(this, "Label2", QStringLiteral("作者:"), QPoint(15, 77));
    lblAuthor = placedLabel(this, "lblAuthor", QString(), QPoint(53, 78));
    setTextColour(lblAuthor, kBlue);
    lblVersion = placedLabel(this, "lblVersion", QString(), QPoint(15, 112));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap picture = aboutPicture();
    Image1->setPixmap(picture);
    // Without a picture the size is 0 by 0, so the label takes no room.
    Image1->setGeometry(QRect(QPoint(248, 32), picture.size()));

    Label1 = placedLabel(this, "Label1", QStringLiteral("编程不易，打赏随意"), QPoint(252, 168));
    setTextColour(Label1, kGrey);
}

void TfrmAbout::FormCreate()
{
    TFileVersionInfo info;
    const std::string executable = RunningExecutablePath().string();
    ReadFileVersionInfo(executable.c_str(), info);
    const QString version = AnsiToQString(GetAppVersion());
    const QString title = QCoreApplication::applicationName();

    setWindowTitle(QStringLiteral("关于 ") + title + QStringLiteral(" v") + version);
    lblTitle->setText(title);
    lblAuthor->setText(AnsiToQString(info.CompanyName));
    lblVersion->setText(QStringLiteral("版本:  ") + version);
    // These were sized while empty, and the title also changed its font since.
    for (QLabel* label : {lblTitle, lblAuthor, lblVersion}) {
        label->adjustSize();
    }
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show centres the dialog; a later one leaves it where the user moved it.
    if (!m_centred) {
        m_centred = true;
        CentreOnWindow(this, m_owner);
    }
}
