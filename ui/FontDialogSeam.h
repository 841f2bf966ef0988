#pragma once

#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

// The font dialog of the two font commands, behind a seam so tests can give the answer. Qt's font
// dialog has no colour choice, so the text colour is asked for by a colour dialog of its own.
class FontDialogSeam
{
public:
    virtual ~FontDialogSeam() = default;
    // The confirmed font, or nullopt when the user cancels.
    virtual std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial) = 0;
    // The confirmed colour, or nullopt when the user cancels.
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) = 0;
};

FontDialogSeam& FontDialogs();
// Replaces the seam (tests); nullptr restores the real dialogs.
void SetFontDialogs(FontDialogSeam* seam);
