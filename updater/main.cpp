#include "updater/AppDelegate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Updater");
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
