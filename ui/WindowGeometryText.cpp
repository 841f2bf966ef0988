#include "ui/WindowGeometryText.h"

#include <QString>
#include <QStringList>

namespace {

constexpr int kMinSide = 100;
constexpr int kMaxSide = 20000;
constexpr int kMaxOffset = 100000;

} // namespace

std::optional<QRect> ParseWindowGeometry(const std::string& text)
{
    if (text.size() > 64) {
        return std::nullopt;
    }
    const QStringList parts
        = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    const auto offsetOk = [](int value) { return value >= -kMaxOffset && value <= kMaxOffset; };
    const auto sideOk = [](int value) { return value >= kMinSide && value <= kMaxSide; };
    if (!offsetOk(values[0]) || !offsetOk(values[1]) || !sideOk(values[2]) || !sideOk(values[3])) {
        return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

std::string WindowGeometryText(const QRect& geometry)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height())
        .toStdString();
}
