#pragma once

#include <QFont>

// A font that takes nothing from its parent, so later changes of the window font pass it by.
inline QFont OwnFont(QFont font)
{
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}
