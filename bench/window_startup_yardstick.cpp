#include "StartupReport.h"

#include <QApplication>
#include <QMainWindow>
#ifdef POLLINATOR_YARDSTICK_BROWSER
#include <QWebEngineView>
#endif

// A yardstick of the start-up benchmark, run as its child: a bare Qt Widgets main window, or (built with
// POLLINATOR_YARDSTICK_BROWSER) a bare window holding a hidden QWebEngineView that has no page, which is what any
// Widgets program with a browser view pays before it uses the view.

int main(int argc, char** argv)
{
    using namespace StartupReport;
    ReportTime("main");
#ifdef POLLINATOR_YARDSTICK_BROWSER
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    ReportTime("app");
#ifdef POLLINATOR_YARDSTICK_BROWSER
    QWidget window;
    auto* view = new QWebEngineView(&window);
    view->setVisible(false);
#else
    QMainWindow window;
#endif
    window.resize(900, 700);
    ReportTime("window");
    FirstPaintWatch watch(&window);
    window.show();
    return QApplication::exec();
}
