#include "app/ApplicationSetup.h"
#include "app/untFrmMain.h"
#include "platform/CommandLine.h"

#include <QApplication>
#include <QLineEdit>
#include <cstdio>

namespace {

void print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before any window system is asked for, so that they work without a display.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::PrintVersion:
        print(stdout, VersionText());
        return 0;
    case CommandLine::Action::PrintHelp:
        print(stdout, HelpText());
        return 0;
    case CommandLine::Action::Refuse:
        print(stderr, RefusalText(line.complaint));
        return kUsageErrorStatus;
    case CommandLine::Action::OpenWindow:
        break;
    }
    PrepareProcess();
    // Qt sees the program's name only: every argument has been read above, and a URL must not be
    // taken for one of Qt's own options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    PrepareApplication(app);
    TFrmMain FrmMain;
    if (line.url) {
        FrmMain.findChild<QLineEdit*>(QStringLiteral("edtUrl"))->setText(QString::fromLocal8Bit(*line.url));
    }
    FrmMain.show();
    return QApplication::exec();
}
