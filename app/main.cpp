#include "app/AppDelegate.h"
#include "app/CustomMainWindow.h"
#include "app/DummyApp.h"
#include "app/UrlEvents.h"
#include "platform/LinkHandOff.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Orvandale");
    QCoreApplication::setApplicationName("Orvandale");

    const QStringList arguments = QCoreApplication::arguments();
    // A class link or launch code given to a second start goes to the program already running.
    const QString last = arguments.size() > 1 ? arguments.constLast() : QString();
    if ((UrlEvents::isClassLink(last) || last.startsWith(QStringLiteral("vantixorva")))
        && LinkHandOff::sendToRunning(last))
        return 0;

    // Links are caught from the start; the application delegate takes over once it is ready.
    UrlEvents::setHandler(
        [](const QString &link) { DummyApp::sharedDummyApp()->handleURLEvent(link); });
    LinkHandOff handOff;
    QObject::connect(&handOff, &LinkHandOff::linkReceived, &app, &UrlEvents::deliver);
    handOff.listen();

    AppDelegate delegate;
    delegate.window()->show();
    delegate.applicationWillFinishLaunching();
    for (int i = 1; i < arguments.size(); ++i) {
        if (UrlEvents::isClassLink(arguments.at(i)))
            UrlEvents::deliver(arguments.at(i));
    }
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return app.exec();
}
