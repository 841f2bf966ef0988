/*
 * Turns a type and name into a Qt resource path, such as ":/TXT/HeaderOptions", and reads the
 * bytes stored there whole, zero bytes included, since the string is built from a pointer and a
 * length.
 */
#include "platform/Resources.h"

#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <QFile>
#include <QString>

namespace {

QString resourcePath(const std::string& name, const std::string& type)
{
    return QStringLiteral(":/") + QString::fromStdString(type) + QLatin1Char('/') + QString::fromStdString(name);
}

} // namespace

std::string LoadResource(const std::string& name, const std::string& type)
{
    QFile file(resourcePath(name, type));
    if (!file.open(QIODevice::ReadOnly)) {
        throw PollinatorError(Utf8ToAnsi("找不到资源 ") + name + " (" + type + ")");
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
