/*
 * Installs Qt's own Simplified Chinese catalogues, base first and then web engine, from Qt's
 * translations folder; one that fails is logged and skipped.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "pollinator.translations")

bool installCatalogue(QCoreApplication& app, const QString& folder, const char* name)
{
    // Installing stores only the pointer, so the translator must outlive this call; its parent,
    // the application, deletes it.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QString::fromLatin1(name), folder) || !QCoreApplication::installTranslator(translator)) {
        // The program still works, with Qt's English texts in its dialogs.
        qCWarning(lcTranslations, "Qt's translation %s was not found in %s", name, qPrintable(folder));
        delete translator;
        return false;
    }
    return true;
}

} // namespace

bool InstallQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool baseFound = installCatalogue(app, folder, "qtbase_zh_CN");
    // The result is ignored: without this catalogue the function still returns true if qtbase was
    // installed.
    installCatalogue(app, folder, "qtwebengine_zh_CN");
    return baseFound;
}
