#include "ui/FontDialogSeam.h"

#include "ui/Seam.h"

#include <QColorDialog>
#include <QFontDialog>

namespace {

class QtFontDialogs : public FontDialogSeam
{
public:
    std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial) override
    {
        bool confirmed = false;
        // On cancel getFont still returns a font, the initial one, so the flag alone tells whether
        // the user confirmed.
        const QFont chosen = QFontDialog::getFont(&confirmed, initial, owner, QStringLiteral("字体"));
        return confirmed ? std::optional<QFont>(chosen) : std::nullopt;
    }

    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, owner, QStringLiteral("字体颜色"));
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    }
};

Seam<FontDialogSeam, QtFontDialogs> g_fontDialogs;

} // namespace

FontDialogSeam& FontDialogs()
{
    return g_fontDialogs.current();
}

void SetFontDialogs(FontDialogSeam* seam)
{
    g_fontDialogs.replace(seam);
}
