/*
 * Looks a name up among the installed font families. The whole family name must match, and the
 * list is requested anew on each call.
 */
#include "platform/FontExists.h"

#include "platform/AnsiQString.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

bool FontExists(const std::string& name)
{
    const QString wanted = AnsiToQString(name);
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(),
                       [&wanted](const QString& family) { return family.compare(wanted, Qt::CaseInsensitive) == 0; });
}
