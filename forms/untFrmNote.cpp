/*
 * Builds a read-only text window and sizes it, then FormCreate settles on an installed font family
 * and ties the box to the window's edges. LoadTextResource fills the box afterwards, and the first
 * showEvent centres the window on its owner. The outer size has to be set before FormCreate runs,
 * because the box's rectangle is worked out from it.
 */
#include "forms/untFrmNote.h"

#include "platform/AnsiQString.h"
#include "platform/FontExists.h"
#include "platform/Resources.h"
#include "ui/AnchorLayout.h"
#include "ui/CentreOnWindow.h"
#include "ui/WindowOuterSize.h"
#include "util/AnsiCodePage.h"
#include "util/StringListText.h"
#include "util/UTF8Unit.h"

#include <QIcon>
#include <QPalette>
#include <QPlainTextEdit>

namespace {

const QSize kOuterSize(759, 513);
const char kLayoutFamily[] = "微软雅黑";
const char kFallbackFamily[] = "宋体";

// The box's own font, whole, so that it takes nothing from the window's.
QFont layoutFont()
{
    QFont font(QString::fromUtf8(kLayoutFamily));
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace

TfrmNote::TfrmNote(QWidget* owner, FontQuery fontExists)
    : QDialog(owner,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmNote"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/NoteWindow")));
    setSizeGripEnabled(false);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    Memo1->setFont(layoutFont());

    SetOuterSize(this, kOuterSize);
    FormCreate(fontExists ? fontExists : FontQuery(FontExists));
}

void TfrmNote::FormCreate(const FontQuery& fontExists)
{
    // The second family is taken only when the first is missing and the second is installed. With
    // neither installed the first name stays, and Qt picks a substitute itself.
    if (!fontExists(Utf8ToAnsi(kLayoutFamily)) && fontExists(Utf8ToAnsi(kFallbackFamily))) {
        QFont font = Memo1->font();
        font.setFamily(QString::fromUtf8(kFallbackFamily));
        Memo1->setFont(font);
    }

    // The window is not framed yet: its outer size is the one just given.
    const QSize outer = OuterSize(this);
    auto* anchors = new AnchorLayout(this, size());
    using A = AnchorLayout;
    // For the outer size of 759 by 513 the box becomes 737 by 463.
    anchors->addWidget(Memo1, QRect(5, 1, outer.width() - 22, outer.height() - 50),
                       A::Left | A::Top | A::Right | A::Bottom);

    QFont font = Memo1->font();
    // Setting a point size cancels the 13 pixels from layoutFont; the family chosen above survives
    // because the font is copied from Memo1.
    font.setPointSize(11);
    Memo1->setFont(font);
}

void TfrmNote::LoadTextResource(const std::string& name, const std::string& type)
{
    // The box is changed only after loading and decoding are done, so an exception leaves its
    // previous text in place.
    std::string text = StringListText(LoadResource(name, type));
    // One test on the whole text: a text that is UTF-8 as a whole is converted as a whole.
    if (IsUTF8String(text)) {
        text = StringListText(DecodeUTF8String(text));
    }
    Memo1->setPlainText(AnsiToQString(text));
}

void TfrmNote::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show centres; a window hidden and shown again stays where the user moved it.
    if (!m_centred) {
        m_centred = true;
        CentreOnWindow(this, m_owner);
    }
}
