/*
 * Starts the delegate under the QApplication its widgets need, then runs the event loop.
 */
#include "updater/AppDelegate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Updater");
    updater::AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
