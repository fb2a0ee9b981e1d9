#include "app/AppDelegate.h"
#include "app/ShellWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Orvandale");
    QCoreApplication::setApplicationName("Orvandale");
    ShellWindow window;
    window.show();
    AppDelegate delegate;
    delegate.redirectNSlogToDocumentFolder();
    return app.exec();
}
