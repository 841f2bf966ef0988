#include "ui/BrowserGraphics.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's own setter for the shared context: Qt and the browser engine make one only while none is set.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QOpenGLContext* g_deferred = nullptr;
bool g_made = false;

// Runs while the application object is taken down, before the platform that a context belongs to goes.
void releaseBrowserGraphics()
{
    if (QOpenGLContext::globalShareContext() == g_deferred) {
        qt_gl_set_global_share_context(nullptr);
    }
    delete g_deferred;
    g_deferred = nullptr;
}

} // namespace

void DeferBrowserGraphics()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (g_deferred != nullptr) {
        return;
    }
    g_deferred = new QOpenGLContext;
    qt_gl_set_global_share_context(g_deferred);
    qAddPostRoutine(releaseBrowserGraphics);
}

void MakeBrowserGraphics()
{
    // Found through Qt rather than this file's own note of it: the browser plugin runs its own copy of this code.
    QOpenGLContext* deferred = QOpenGLContext::globalShareContext();
    if (deferred == nullptr || deferred->isValid() || g_made) {
        return;
    }
    // One attempt: without a usable driver the browser draws in software, as it would had the attempt been
    // made at start.
    g_made = true;
    deferred->setScreen(QGuiApplication::primaryScreen());
    deferred->setFormat(QSurfaceFormat::defaultFormat());
    deferred->create();
}
