#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

namespace TestEnvironment {
extern QString g_root;
}

int main(int argc, char **argv)
{
    // Headless by default; tests labelled "display" get a real X server from xvfb-run.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // CI runs as root, where the web engine's sandbox refuses to start.
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);
    // One synthetic camera, microphone and speaker, whatever the machine has.
    setenv("ORV_SYNTHETIC_DEVICES", "1", 0);

    QTemporaryDir home(QDir::tempPath() + "/orvandale-test-XXXXXX");
    if (!home.isValid())
        return 2;
    TestEnvironment::g_root = home.path();
    const struct
    {
        const char *variable;
        const char *folder;
    } folders[] = {
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto &f : folders) {
        const QString path = home.path() + "/" + f.folder;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(f.variable, path.toLocal8Bit().constData(), 1);
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Orvandale");
    QCoreApplication::setApplicationName("Orvandale");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
