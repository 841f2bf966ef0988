#include "ui/SaveDialogSeam.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "ui/SaveFolder.h"
#include "ui/Seam.h"
#include "util/PollinatorError.h"

#include <QFileDialog>
#include <QStringList>

namespace {

// Each entry shows its caption alone; the patterns after it are what the dialog lists.
struct SaveFilter
{
    const char* caption;
    const char* patterns;
    const char* suffix;
};

constexpr SaveFilter kSaveFilters[] = {
    {"文本文件(*.txt)", "*.txt", "txt"},
    {"网页文件(*.html;*.html)", "*.html *.htm", "html"},
    {"Json文本(*.Json)", "*.json", "json"},
    {"压缩文件(*.zip;*.rar)", "*.zip *.rar", "zip"},
    {"其它文件(*.*)", "*", ""},
};

QStringList nameFilters()
{
    QStringList filters;
    for (const SaveFilter& filter : kSaveFilters) {
        // The first entry becomes "文本文件(*.txt) (*.txt)": Qt reads the last parentheses as the
        // patterns, and HideNameFilterDetails keeps them off the screen.
        filters << QString::fromUtf8(filter.caption) + QStringLiteral(" (") + QString::fromUtf8(filter.patterns)
                + QLatin1Char(')');
    }
    return filters;
}

void rememberFolderOf(IniFile& ini, const QString& chosen)
{
    try {
        RememberSaveFolder(ini, chosen);
    } catch (const PollinatorError&) {
        // Only where the next dialog opens is lost; a settings file that cannot be written is reported
        // when the window closes, and the save itself goes on.
    }
}

class FileDialogs : public SaveDialogSeam
{
public:
    QString askSaveFileName(QWidget* owner) override
    {
        IniFile ini(CurrentAppPaths().settingsFile);
        QFileDialog dialog(owner);
        dialog.setDirectory(SaveDialogStartFolder(LastSaveFolder(ini)));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setSizeGripEnabled(true);
        const QStringList filters = nameFilters();
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
        dialog.setDefaultSuffix(QString::fromUtf8(kSaveFilters[0].suffix));
        // A name typed without extension takes the one of the chosen entry.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& chosen) {
            const qsizetype index = filters.indexOf(chosen);
            dialog.setDefaultSuffix(index >= 0 ? QString::fromUtf8(kSaveFilters[index].suffix) : QString());
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        const QString chosen = dialog.selectedFiles().first();
        rememberFolderOf(ini, chosen);
        return chosen;
    }
};

Seam<SaveDialogSeam, FileDialogs> g_saveDialogs;

} // namespace

SaveDialogSeam& SaveDialogs()
{
    return g_saveDialogs.current();
}

void SetSaveDialogs(SaveDialogSeam* seam)
{
    g_saveDialogs.replace(seam);
}
