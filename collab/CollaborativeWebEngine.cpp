#include "collab/CollaborativeWebEngine.h"

#include "CollabWebModulePath.h"
#include "collab/WebPage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QtDebug>

// Qt's context that every OpenGL context of the process shares with; the web engine composes its
// pages through it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();

namespace {

WebEngineModule *g_module = nullptr;
bool g_tried = false;

// The web engine needs a context shared by all of the process's contexts. Qt makes one at start
// when asked to; made there, it would load the OpenGL driver into every client at launch (half a
// second with a software driver), so it is made here, just before the engine loads.
void makeShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    if (!context->create())
        qWarning().noquote() << "collaborative browser: no OpenGL context for the web engine";
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QStringList modulePaths()
{
    const QString name = QFileInfo(QStringLiteral(ORV_WEB_ENGINE_BUILD_PATH)).fileName();
    return {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/orvandale/") + name,
        QStringLiteral(ORV_WEB_ENGINE_INSTALL_PATH),
        QStringLiteral(ORV_WEB_ENGINE_BUILD_PATH),
    };
}

} // namespace

namespace CollaborativeWebEngine {

WebEngineModule *module()
{
    if (g_tried)
        return g_module;
    g_tried = true;
    for (const QString &path : modulePaths()) {
        if (!QFileInfo::exists(path))
            continue;
        makeShareContext();
        QLibrary library(path);
        const auto entry
            = reinterpret_cast<WebEngineModuleEntry>(library.resolve(ORV_WEB_ENGINE_ENTRY));
        if (!entry) {
            qWarning().noquote() << "collaborative browser: " + library.errorString();
            continue;
        }
        g_module = entry();
        return g_module;
    }
    qWarning().noquote() << "collaborative browser: the web engine module is missing";
    return nullptr;
}

bool isLoaded()
{
    return g_module != nullptr;
}

} // namespace CollaborativeWebEngine
