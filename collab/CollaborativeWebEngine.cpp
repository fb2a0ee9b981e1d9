#include "collab/CollaborativeWebEngine.h"

#include "CollabWebModulePath.h"
#include "collab/WebPage.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QtDebug>

#include <unistd.h>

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

// Leaves the engine flags such that the engine can start in this process; logs why it changed them.
void prepareEngineFlags()
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray wanted = CollaborativeWebEngine::engineFlags(geteuid() == 0, flags);
    if (wanted == flags)
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", wanted);
    qInfo().noquote() << "collaborative browser: running as root, where the web engine's sandbox "
                         "cannot start: the engine starts without its sandbox";
}

// On Linux the web engine keeps its pages out of the accessibility tree unless told otherwise. With
// the desktop's accessibility on (a screen reader or another assistive program listens), the
// pages' headings, texts and links join the client's tree like its own controls; without it the
// engine builds no tree for them.
void preparePageAccessibility()
{
    static const char Variable[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (QAccessible::isActive() && !qEnvironmentVariableIsSet(Variable))
        qputenv(Variable, "1");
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
        prepareEngineFlags();
        preparePageAccessibility();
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

QByteArray engineFlags(bool asRoot, const QByteArray &flags)
{
    if (!asRoot || flags.split(' ').contains(QByteArrayLiteral("--no-sandbox")))
        return flags;
    return flags.trimmed().isEmpty() ? QByteArrayLiteral("--no-sandbox")
                                     : flags.trimmed() + QByteArrayLiteral(" --no-sandbox");
}

} // namespace CollaborativeWebEngine
